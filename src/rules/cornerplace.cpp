/*
 * Chooses a window corner by measuring how much of the notes each candidate would hide. Near and
 * Far work out the positions along one axis, and PlaceInCorner combines them into four corners and
 * keeps the one with the smallest Covered sum.
 */
#include "cornerplace.h"

#include <algorithm>
#include <cstdint>

namespace {
// From the area's start, or from its end; never before its start.
int64_t Near(int64_t start, int64_t length, int64_t size) {
    // The margin shrinks to the room left: length 100 and size 95 give start + 5. The inner max
    // keeps the upper bound from falling below 0, which std::clamp requires.
    return start + std::clamp<int64_t>(CornerMargin, 0, std::max<int64_t>(0, length - size));
}
int64_t Far(int64_t start, int64_t length, int64_t size) {
    return start + std::max<int64_t>(0, length - size - CornerMargin);
}

// Sums the overlap note by note, so a spot under two stacked notes counts twice.
double Covered(const QRect& window, const QList<QRect>& notes) {
    double covered = 0;
    for (const QRect& note : notes) {
        const QRect common = window.intersected(note);
        if (!common.isEmpty())
            covered += static_cast<double>(common.width()) * common.height();
    }
    return covered;
}
} // namespace

QPoint PlaceInCorner(const QRect& area, const QSize& window, const QList<QRect>& notes) {
    const int64_t left = Near(area.x(), area.width(), window.width());
    const int64_t right = Far(area.x(), area.width(), window.width());
    const int64_t top = Near(area.y(), area.height(), window.height());
    const int64_t bottom = Far(area.y(), area.height(), window.height());
    const QPoint corners[] = {
        QPoint(static_cast<int>(right), static_cast<int>(top)),
        QPoint(static_cast<int>(right), static_cast<int>(bottom)),
        QPoint(static_cast<int>(left), static_cast<int>(bottom)),
        QPoint(static_cast<int>(left), static_cast<int>(top)),
    };
    QPoint best = corners[0];
    // Negative means no corner has been measured yet. The strict comparison below leaves a tie
    // with the earlier corner, so with no notes the top right wins.
    double least = -1;
    for (const QPoint& corner : corners) {
        const double covered = Covered(QRect(corner, window), notes);
        if (least < 0 || covered < least) {
            best = corner;
            least = covered;
        }
    }
    return best;
}
