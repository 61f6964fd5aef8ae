#pragma once
// Where a note made by New appears: wholly inside the usable area of the
// screen under the pointer, near its top-left corner, with room left above and
// to the left for the tools that stand there while the note is hovered, and
// where no other note is, so that a new note never hides another. Where the
// notes leave no such place, it takes the next place of a cascade that runs a
// step right and down (freeplace.h), passing over places where a shown note's
// top-left corner already stands, so that it hides no note's start.

#include "freeplace.h"

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// The gap between the usable area's edge and the tools of a new note, and
// after the note at the area's right and bottom.
inline constexpr int NewNoteMargin = 8;

// `area`: the usable area of the screen under the pointer. `note`: the new
// note's size. `toolRoom`: what the tools need beside the note (left: the
// delete strip, top: the colour strip and its gap). `notes`: the notes on
// view. The places lie between the tools' room at the top-left and the margin
// at the bottom-right. The free place (NoteGap from every note) nearest the
// first of them comes first; else the first place of the cascade that no
// note's corner holds; when every place is held, or the area is too small for
// the note with its room, the first place (the note as near the top-left
// corner as keeps it inside the area).
QPoint PlaceNewNote(const QRect& area, const QSize& note, const QMargins& toolRoom,
                    const QList<QRect>& notes);
