#include "onscreen.h"

#include <algorithm>
#include <cstdint>

namespace {
// Coordinates from the data file can lie anywhere in the int range: the sums
// are taken in 64 bits.
int64_t Overlap(int64_t start, int64_t length, int64_t areaStart, int64_t areaLength) {
    return std::min(start + length, areaStart + areaLength) - std::max(start, areaStart);
}

// The start that puts [start, start + length) inside the area, moved as little
// as possible; the area's start when it is too short.
int64_t Inside(int64_t start, int64_t length, int64_t areaStart, int64_t areaLength) {
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}
} // namespace

bool VisibleEnough(int left, int top, int width, int height, const QList<QRect>& screens) {
    const int64_t needX = std::min(MinVisibleSide, std::max(width, 1));
    const int64_t needY = std::min(MinVisibleSide, std::max(height, 1));
    for (const QRect& area : screens) {
        if (area.isEmpty())
            continue;
        if (Overlap(left, width, area.x(), area.width()) >= needX &&
            Overlap(top, height, area.y(), area.height()) >= needY)
            return true;
    }
    return false;
}

std::optional<QPoint> PlaceOnScreen(int left, int top, int width, int height,
                                    const QList<QRect>& screens) {
    if (VisibleEnough(left, top, width, height, screens))
        return std::nullopt;

    std::optional<QPoint> best;
    double bestDistance = 0;
    for (const QRect& area : screens) {
        if (area.isEmpty())
            continue;
        const int64_t x = Inside(left, width, area.x(), area.width());
        const int64_t y = Inside(top, height, area.y(), area.height());
        // In double: the squares of far-off coordinates overflow 64 bits.
        const double dx = static_cast<double>(x - left);
        const double dy = static_cast<double>(y - top);
        const double distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = QPoint(static_cast<int>(x), static_cast<int>(y));
            bestDistance = distance;
        }
    }
    // Only a screen too small for a 16 by 16 corner leaves the note where it is.
    if (best && *best == QPoint(left, top))
        return std::nullopt;
    return best;
}

std::optional<QPoint> PlaceToShow(QPoint stored, QPoint shown, QSize size,
                                  const QList<QRect>& screens) {
    const int w = size.width(), h = size.height();
    if (VisibleEnough(stored.x(), stored.y(), w, h, screens))
        return stored == shown ? std::nullopt : std::optional<QPoint>(stored);
    if (stored != shown && VisibleEnough(shown.x(), shown.y(), w, h, screens))
        return std::nullopt;
    std::optional<QPoint> place = PlaceOnScreen(stored.x(), stored.y(), w, h, screens);
    if (!place) // no screen at all: nowhere better to go
        return std::nullopt;
    return *place == shown ? std::nullopt : place;
}
