#include "newnoteplace.h"

#include <algorithm>
#include <cstdint>

namespace {
// The first coordinate on one axis: after the room and margin where the note
// fits behind them, else as far in as keeps the note inside (the area's start
// when the note is larger than the area).
int64_t FirstPlace(int64_t start, int64_t length, int64_t note, int64_t room) {
    return start +
           std::clamp<int64_t>(room + NewNoteMargin, 0, std::max<int64_t>(0, length - note));
}

// The last coordinate on one axis that keeps the note and the margin after it inside.
int64_t LastPlace(int64_t start, int64_t length, int64_t note) {
    return start + length - note - NewNoteMargin;
}
} // namespace

QPoint PlaceNewNote(const QRect& area, const QSize& note, const QMargins& toolRoom,
                    const QList<QRect>& notes) {
    const int64_t firstX = FirstPlace(area.x(), area.width(), note.width(), toolRoom.left());
    const int64_t firstY = FirstPlace(area.y(), area.height(), note.height(), toolRoom.top());
    const int64_t lastX = LastPlace(area.x(), area.width(), note.width());
    const int64_t lastY = LastPlace(area.y(), area.height(), note.height());
    const QPoint first(static_cast<int>(firstX), static_cast<int>(firstY));
    if (lastX < firstX || lastY < firstY)
        return first;
    const QRect places(first, QPoint(static_cast<int>(lastX), static_cast<int>(lastY)));
    if (std::optional<QPoint> free = NearestFreePlace(places, note, notes, NoteGap, first))
        return *free;
    QList<QPoint> corners;
    corners.reserve(notes.size());
    for (const QRect& other : notes)
        corners << other.topLeft();
    return CascadePlace(places, corners).value_or(first);
}
