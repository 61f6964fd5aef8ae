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

// Beyond this many notes around a rescued one, the search for the nearest
// free place beside them would keep the user waiting as the screens change:
// a cascade serves.
constexpr int MaxBesideSearch = 150;
// How far from its rescue place a note looks for a free place beside the
// others, in note sizes: far enough for a row or column of the others.
constexpr int BesideReach = 3;
// The side of the squares by which a screen's notes are found near a place.
constexpr int BucketSide = 128;

// What a sweep knows of one screen: the rescued notes on it, found by the
// squares of the screen they touch (so that each of many notes rescued at
// once is compared with its neighbours only), and a cascade over it.
class TScreenRoom {
public:
    explicit TScreenRoom(const QRect& area)
        : area_(area), across_((int64_t(area.width()) + BucketSide - 1) / BucketSide),
          down_((int64_t(area.height()) + BucketSide - 1) / BucketSide),
          buckets_(size_t(across_ * down_)), cascade_(area) {}

    const QRect& Area() const { return area_; }

    void Add(const QRect& note) {
        const QRect on = note & area_;
        if (on.isEmpty())
            return;
        const int index = int(notes_.size());
        notes_ << note;
        seen_.push_back(0);
        ForBuckets(on, [&](std::vector<int>& bucket) {
            bucket.push_back(index);
            return true;
        });
        cascade_.Hold(note.topLeft());
    }

    // The notes that touch `window`, each once; no more than `most` of them
    // (then `more` says that there are more).
    QList<QRect> Near(const QRect& window, int most, bool* more = nullptr) {
        QList<QRect> near;
        if (more)
            *more = false;
        const QRect on = window & area_;
        if (on.isEmpty())
            return near;
        ++stamp_;
        ForBuckets(on, [&](std::vector<int>& bucket) {
            for (int index : bucket) {
                if (near.size() >= most) {
                    if (more)
                        *more = true;
                    return false;
                }
                if (seen_[size_t(index)] != stamp_) {
                    seen_[size_t(index)] = stamp_;
                    if (notes_[index].intersects(window))
                        near << notes_[index];
                }
            }
            return true;
        });
        return near;
    }

    std::optional<QPoint> Cascade(const QRect& corners) const { return cascade_.First(corners); }

private:
    template <typename F> void ForBuckets(const QRect& on, F f) {
        const int64_t i0 = (int64_t(on.left()) - area_.left()) / BucketSide;
        const int64_t i1 = (int64_t(on.right()) - area_.left()) / BucketSide;
        const int64_t j0 = (int64_t(on.top()) - area_.top()) / BucketSide;
        const int64_t j1 = (int64_t(on.bottom()) - area_.top()) / BucketSide;
        for (int64_t j = j0; j <= j1; ++j)
            for (int64_t i = i0; i <= i1; ++i)
                if (!f(buckets_[size_t(j * across_ + i)]))
                    return;
    }

    QRect area_;
    int64_t across_, down_;
    std::vector<std::vector<int>> buckets_;
    QList<QRect> notes_;
    std::vector<unsigned> seen_;
    unsigned stamp_ = 0;
    TCascade cascade_;
};

// The place for a note rescued to `rect` on `room`'s screen that lies on none
// of the rescued notes there.
QPoint ClearOfOthers(const QRect& rect, TScreenRoom& room) {
    if (room.Near(rect, 1).isEmpty())
        return rect.topLeft();
    const QRect& area = room.Area();
    const QRect corners(area.x(), area.y(), area.width() - rect.width() + 1,
                        area.height() - rect.height() + 1);
    const int reach = BesideReach * std::max(rect.width(), rect.height());
    const QRect nearCorners =
        corners & QRect(rect.topLeft() - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1));
    // A note placed at one of those corners can only touch these.
    bool crowded = false;
    const QList<QRect> around = room.Near(
        nearCorners.adjusted(-NoteGap, -NoteGap, rect.width() + NoteGap, rect.height() + NoteGap),
        MaxBesideSearch, &crowded);
    if (!crowded)
        if (auto beside =
                NearestFreePlace(nearCorners, rect.size(), around, NoteGap, rect.topLeft()))
            return *beside;
    return room.Cascade(corners).value_or(rect.topLeft());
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
    // First every note as it would go alone; the ones that stay rescued are
    // in the way of those rescued now, wherever they come in the sweep.
    QList<QRect> others = rescued;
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
    if (std::find(rescuedNow.begin(), rescuedNow.end(), true) == rescuedNow.end())
        return places;
    std::vector<TScreenRoom> rooms;
    for (const QRect& screen : screens)
        rooms.emplace_back(screen.isEmpty() ? QRect() : screen);
    auto add = [&rooms](const QRect& note) {
        for (TScreenRoom& room : rooms)
            if (!room.Area().isEmpty())
                room.Add(note);
    };
    for (const QRect& other : others)
        add(other);
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!rescuedNow[i])
            continue;
        const QRect rect(*places[i], notes[i].Size);
        // The screen that the rescue put the note on; none for a note larger
        // than every screen, which is aligned with the edges as it is.
        auto room = std::find_if(rooms.begin(), rooms.end(), [&rect](const TScreenRoom& r) {
            return !r.Area().isEmpty() && r.Area().contains(rect);
        });
        const QPoint at = room == rooms.end() ? rect.topLeft() : ClearOfOthers(rect, *room);
        places[i] = at == notes[i].Shown ? std::nullopt : std::optional<QPoint>(at);
        add(QRect(at, notes[i].Size));
    }
    return places;
}
