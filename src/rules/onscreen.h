#pragma once
// Keeping notes within reach when screens come and go: a note that shows too
// little of itself on every screen is moved the shortest way onto the nearest
// one. A note the user can still see and grab is left exactly where it is.
//
// Such a move (a rescue) only shows the note elsewhere: the place the user
// gave it (its stored place, which the data file keeps) stays, so that the
// note goes back there once a screen shows it again, as when a monitor that
// comes up late, a docking station or another machine's larger screen is back.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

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

// Whether some screen's area shows at least min(MinVisibleSide, side) of a
// note at (left, top) across and down.
bool VisibleEnough(int left, int top, int width, int height, const QList<QRect>& screens);

// Where to show a note whose stored place is `stored` and which is shown at
// `shown` now (the two differ after a rescue); nothing when it stays:
// - at its stored place whenever a screen shows enough of it there;
// - else where it is, while a screen shows enough of it there (no move for a
//   change of the screens that does not concern it);
// - else where PlaceOnScreen puts it from its stored place.
std::optional<QPoint> PlaceToShow(QPoint stored, QPoint shown, QSize size,
                                  const QList<QRect>& screens);

// A note of a sweep that shows many notes at once (loading, ShowAll, a change
// of the screens): where the data file keeps it and where it stands now.
struct TNoteToShow {
    QPoint Stored;
    QPoint Shown;
    QSize Size;
};

// Where to show each of `notes` (nothing: it stays), as PlaceToShow says for
// each, except that notes rescued together never lie on one another: a note
// that PlaceToShow rescues now goes to its rescue place when that overlaps no
// note shown away from its stored place (`rescued`: such notes besides
// `notes`; those of `notes` that stay where a rescue put them; those rescued
// before it in this sweep); else, on the same screen, to the place nearest to
// it that is NoteGap from each of them (beside them); else, where they leave no
// room, to the first place of a cascade over that screen that none of their
// corners holds; and only when even that is full, to its rescue place.
std::vector<std::optional<QPoint>> PlacesToShow(const std::vector<TNoteToShow>& notes,
                                                const QList<QRect>& rescued,
                                                const QList<QRect>& screens);
