/*
 * Keeps a rectangle within reach by cutting and clamping boxes. CoveredBy takes each area out of
 * the pieces still left of the rectangle and reports true once no piece remains. KeepToolOnScreen
 * asks that first and returns the old corner if so; otherwise it picks one screen by overlap with
 * the note, or else by distance, and clamps each axis into it separately. No state is kept between
 * calls.
 */
#include "toolplace.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {
// Half-open rectangles in 64 bits: places near the int limits add up safely.
struct Box {
    int64_t left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

// A zero or negative width or height gives an Empty() box, which the callers skip or count as
// covered.
Box BoxOf(const QRect& r) {
    return {r.x(), r.y(), int64_t{r.x()} + std::max(r.width(), 0),
            int64_t{r.y()} + std::max(r.height(), 0)};
}

Box Intersection(const Box& a, const Box& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// What is left of `piece` outside `cut`: up to four boxes.
void Subtract(const Box& piece, const Box& cut, std::vector<Box>& out) {
    const Box common = Intersection(piece, cut);
    if (common.Empty()) {
        out.push_back(piece);
        return;
    }
    // The upper and lower parts take the full width, the side parts only the shared rows, so no
    // two parts overlap. A 10 by 10 piece with a 2 by 2 hole at (4, 4) leaves 40 + 40 + 8 + 8 = 96
    // pixels.
    const Box parts[] = {
        {piece.left, piece.top, piece.right, common.top},       // above
        {piece.left, common.bottom, piece.right, piece.bottom}, // below
        {piece.left, common.top, common.left, common.bottom},   // left
        {common.right, common.top, piece.right, common.bottom}, // right
    };
    for (const Box& part : parts)
        if (!part.Empty())
            out.push_back(part);
}

// The squared distance between two boxes (0 when they touch or overlap), in
// double: far-off coordinates square beyond 64 bits.
double Distance(const Box& a, const Box& b) {
    // At most one difference is positive for boxes that are not empty: with a.right 100 and b.left
    // 130 the gap is 30. Overlap on this axis gives 0.
    const double dx =
        static_cast<double>(std::max<int64_t>({0, b.left - a.right, a.left - b.right}));
    const double dy =
        static_cast<double>(std::max<int64_t>({0, b.top - a.bottom, a.top - b.bottom}));
    return dx * dx + dy * dy;
}

double Area(const Box& b) {
    return b.Empty()
               ? 0.0
               : static_cast<double>(b.right - b.left) * static_cast<double>(b.bottom - b.top);
}

// With start 1910, length 24 and an area from 0 to 1920, the result is 1920 - 24 = 1896. The early
// return also keeps the upper bound of std::clamp from falling below the lower one, which would be
// undefined.
int64_t Inside(int64_t start, int64_t length, int64_t areaStart, int64_t areaEnd) {
    if (length >= areaEnd - areaStart)
        return areaStart;
    return std::clamp(start, areaStart, areaEnd - length);
}
} // namespace

bool CoveredBy(const QRect& rect, const QList<QRect>& areas) {
    std::vector<Box> left{BoxOf(rect)};
    if (left.front().Empty())
        return true;
    for (const QRect& area : areas) {
        const Box cut = BoxOf(area);
        if (cut.Empty())
            continue;
        std::vector<Box> next;
        for (const Box& piece : left)
            Subtract(piece, cut, next);
        left.swap(next);
        if (left.empty())
            return true;
    }
    return false;
}

QPoint KeepToolOnScreen(const QRect& tool, const QRect& note, const QList<QRect>& screens) {
    if (CoveredBy(tool, screens))
        return tool.topLeft();
    const Box noteBox = BoxOf(note);
    std::optional<Box> home;
    double mostShown = 0, nearest = 0;
    // The screen showing the largest part of the note...
    for (const QRect& screen : screens) {
        const Box box = BoxOf(screen);
        const double shown = Area(Intersection(noteBox, box));
        // The strict comparison keeps the earlier screen on a tie, and a screen that shows nothing
        // never becomes home.
        if (!box.Empty() && shown > mostShown) {
            home = box;
            mostShown = shown;
        }
    }
    // ...or, when none shows any of it, the nearest one.
    if (!home) {
        for (const QRect& screen : screens) {
            const Box box = BoxOf(screen);
            if (box.Empty())
                continue;
            const double distance = Distance(noteBox, box);
            // The first screen that is not empty is taken whatever its distance, so the initial 0
            // in `nearest` is never compared.
            if (!home || distance < nearest) {
                home = box;
                nearest = distance;
            }
        }
    }
    if (!home)
        return tool.topLeft();
    const Box toolBox = BoxOf(tool);
    const int64_t x = Inside(toolBox.left, toolBox.right - toolBox.left, home->left, home->right);
    const int64_t y = Inside(toolBox.top, toolBox.bottom - toolBox.top, home->top, home->bottom);
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}
