#pragma once
// A note's window that was on view before and is shown again (Show all,
// Undelete, a note that another computer's change brings back) is taken in by
// the window manager anew. Some window managers (openbox) then report the
// window at the screen's corner for a few milliseconds before it stands where
// it was put; others report nothing at all. While the window is taken in, the
// note's stored place is held, so that a save made meanwhile never keeps that
// corner; the hold must also end where no such report ever comes, or a move
// through the window manager (Alt and a drag, a keyboard move) would never
// become the note's place.

#include <QPoint>

// The corner that the window system reports for a moment while the window
// manager takes a window in (the window's place within the manager's frame).
inline constexpr QPoint TransientWindowPlace{0, 0};

enum class THeldPlace {
    // Still being taken in: the stored place stays held.
    Held,
    // Taken in: where the window stands is the note's place from now on
    // (where it was put, or where the user moved it through the window manager).
    Released,
    // Taken in, and shown away from its stored place on purpose (rescued onto
    // a screen): the stored place stays, as for any rescued note.
    Rescued,
};

// What a place that the window system reports (`reported`) means for a note
// held at `stored` whose window the program put at `putAt` when it showed it
// again. Only the transient corner, where the window was not put there, is
// the window manager still taking it in; any other report, the window's place
// or another (the window manager's own placement, or the user's move made
// through it before any other report), ends the hold.
THeldPlace HeldPlaceAfterReport(QPoint stored, QPoint putAt, QPoint reported);
