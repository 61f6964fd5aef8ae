#include "onscreen.h"

#include "freeplace.h"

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

// Beyond this many rescued notes on one screen, the search for the nearest
// free place, made for every note rescued, would keep the user waiting as
// the screens change: a cascade serves.
constexpr int MaxBesideSearch = 150;

// The place for a note rescued to `rect` that lies on none of `others`.
QPoint ClearOfOthers(const QRect& rect, const QList<QRect>& others, const QList<QRect>& screens) {
    QList<QRect> near;
    bool overlaps = false;
    const QRect* area = nullptr;
    for (const QRect& screen : screens)
        if (!screen.isEmpty() && screen.contains(rect)) {
            area = &screen;
            break;
        }
    // A note larger than every screen: it is aligned with the edges as it is.
    if (!area)
        return rect.topLeft();
    for (const QRect& other : others) {
        overlaps = overlaps || other.intersects(rect);
        if (other.intersects(*area))
            near << other;
    }
    if (!overlaps)
        return rect.topLeft();
    const QRect corners(area->x(), area->y(), area->width() - rect.width() + 1,
                        area->height() - rect.height() + 1);
    if (near.size() <= MaxBesideSearch)
        if (auto beside = NearestFreePlace(corners, rect.size(), near, NoteGap, rect.topLeft()))
            return *beside;
    QList<QPoint> taken;
    taken.reserve(near.size());
    for (const QRect& other : near)
        taken << other.topLeft();
    return CascadePlace(corners, taken).value_or(rect.topLeft());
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

std::vector<std::optional<QPoint>> PlacesToShow(const std::vector<TNoteToShow>& notes,
                                                const QList<QRect>& rescued,
                                                const QList<QRect>& screens) {
    std::vector<std::optional<QPoint>> places;
    places.reserve(notes.size());
    QList<QRect> others = rescued;
    // First every note as it would go alone; the ones that stay rescued are
    // in the way of those rescued now, wherever they come in the sweep.
    std::vector<bool> rescuedNow(notes.size(), false);
    for (size_t i = 0; i < notes.size(); ++i) {
        const TNoteToShow& note = notes[i];
        places.push_back(PlaceToShow(note.Stored, note.Shown, note.Size, screens));
        const QPoint at = places.back().value_or(note.Shown);
        if (at == note.Stored)
            continue;
        if (places.back())
            rescuedNow[i] = true;
        else
            others << QRect(at, note.Size);
    }
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!rescuedNow[i])
            continue;
        const QPoint at = ClearOfOthers(QRect(*places[i], notes[i].Size), others, screens);
        places[i] = at == notes[i].Shown ? std::nullopt : std::optional<QPoint>(at);
        others << QRect(at, notes[i].Size);
    }
    return places;
}
