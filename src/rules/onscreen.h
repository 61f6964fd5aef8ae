#pragma once
// Keeping notes within reach when screens come and go: a note that shows too
// little of itself on every screen is moved the shortest way onto the nearest
// one. A note the user can still see and grab is left exactly where it is.

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

// A note shows enough of itself when some screen's area holds at least this
// many of its pixels across and down (all of them where the note is smaller).
inline constexpr int MinVisibleSide = 16;

// The note's new top-left corner, or nothing when it may stay. `screens` are
// the areas that windows may use, the primary screen first (it wins a tie).
// The note is placed wholly inside the area that needs the shortest move; a
// note wider or taller than that area is aligned with its left or top edge.
// Without any screen there is nowhere to go, and nothing moves.
std::optional<QPoint> PlaceOnScreen(int left, int top, int width, int height,
                                    const QList<QRect>& screens);
