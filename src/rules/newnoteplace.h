#pragma once
// Where a note made by New appears: wholly inside the usable area of the
// screen under the pointer, near its top-left corner, with room left above and
// to the left for the tools that stand there while the note is hovered. A
// further New takes the next place of a cascade that runs 24 pixels right and
// down, passing over places where a shown note's top-left corner already
// stands, so that a new note never hides the start of another.

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// The gap between the usable area's edge and the tools of a new note.
inline constexpr int NewNoteMargin = 8;
// How far one place of the cascade lies right of and below the one before.
inline constexpr int CascadeStep = 24;

// `area`: the usable area of the screen under the pointer. `note`: the new
// note's size. `toolRoom`: what the tools need beside the note (left: the
// delete strip, top: the colour strip and its gap). `corners`: the top-left
// corners of the notes on view. A place is taken when such a corner lies less
// than a step from it across and down. The places run down the area in steps,
// and when the next one would leave the area at the bottom the cascade starts
// again at the top, one step further right. When every place is taken, or the
// area is too small for the note with its room, the first place is used (the
// note as near the top-left corner as keeps it inside the area).
QPoint PlaceNewNote(const QRect& area, const QSize& note, const QMargins& toolRoom,
                    const QList<QPoint>& corners);
