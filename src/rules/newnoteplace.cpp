#include "newnoteplace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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

bool Taken(int64_t x, int64_t y, const QList<QPoint>& corners) {
    return std::any_of(corners.begin(), corners.end(), [x, y](const QPoint& c) {
        return std::llabs(c.x() - x) < CascadeStep && std::llabs(c.y() - y) < CascadeStep;
    });
}
} // namespace

QPoint PlaceNewNote(const QRect& area, const QSize& note, const QMargins& toolRoom,
                    const QList<QPoint>& corners) {
    const int64_t firstX = FirstPlace(area.x(), area.width(), note.width(), toolRoom.left());
    const int64_t firstY = FirstPlace(area.y(), area.height(), note.height(), toolRoom.top());
    const int64_t lastX = LastPlace(area.x(), area.width(), note.width());
    const int64_t lastY = LastPlace(area.y(), area.height(), note.height());
    const QPoint first(static_cast<int>(firstX), static_cast<int>(firstY));
    if (lastX < firstX || lastY < firstY)
        return first;
    // Places down one run of the cascade; the runs follow each other to the right.
    const int64_t perRun = (lastY - firstY) / CascadeStep + 1;
    const int64_t places = (lastX - firstX) / CascadeStep + 1;
    for (int64_t k = 0; k < places; ++k) {
        const int64_t x = firstX + k * CascadeStep;
        const int64_t y = firstY + (k % perRun) * CascadeStep;
        if (!Taken(x, y, corners))
            return QPoint(static_cast<int>(x), static_cast<int>(y));
    }
    return first;
}
