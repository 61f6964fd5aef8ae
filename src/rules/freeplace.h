#pragma once
// Finding room for a note among others: the free place nearest to where the
// note would like to stand, and, where the notes leave no room, a cascade of
// places a step apart that uses every step the area has before any place
// comes twice.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>
#include <vector>

// How far a note placed beside others keeps from each of them.
inline constexpr int NoteGap = 8;
// How far one place of a cascade lies right of and below the one before.
inline constexpr int CascadeStep = 24;

// The top-left corner within `corners` (the corners allowed, both edges
// included) at which a note of `size` overlaps none of `notes` and keeps
// `gap` pixels from each; the one nearest to `target`, the upper one and
// then the left one on a tie. Nothing when there is no such place, or when
// the notes are so many and so scattered that looking would take longer than
// a user waits for a note (then a cascade serves).
std::optional<QPoint> NearestFreePlace(const QRect& corners, QSize size, const QList<QRect>& notes,
                                       int gap, QPoint target);

// The first place of a cascade over `corners` (the top-left corners allowed)
// that no corner of `taken` holds; a corner holds a place when it lies less
// than a step from it across and down. The places lie a step apart; a run of
// the cascade goes a step right and down from one to the next and starts
// again at the top, a step further right, when it would leave the corners at
// the bottom. The first run starts at the top-left corner; each further run
// starts a step lower than the one before (and wraps at the bottom in the
// same way), so that the runs together take every place a step apart before
// any place comes twice. Nothing when every place is held.
std::optional<QPoint> CascadePlace(const QRect& corners, const QList<QPoint>& taken);

// The places of a cascade over `bounds` (from its top-left corner, a step
// apart), for many notes placed one after another: each place a note's
// corner holds is marked once, and the first place left is found without
// looking at the notes again.
class TCascade {
public:
    explicit TCascade(const QRect& bounds);
    void Hold(QPoint corner);
    // The first place, in the order of CascadePlace, within `corners` (which
    // starts where the bounds do and lies within them) that no corner holds.
    std::optional<QPoint> First(const QRect& corners) const;

private:
    QPoint origin_;
    int64_t across_ = 0, down_ = 0;
    std::vector<bool> held_;
};
