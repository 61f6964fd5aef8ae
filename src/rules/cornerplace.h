#pragma once
// Where the program's own window opens when it stands in for the tray icon:
// in a corner of the usable area, clear of the notes where a corner allows it.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The gap between the window and the edges of the usable area.
inline constexpr int CornerMargin = 8;

// The top-left corner of the window, frame included (`window` is its whole
// size with the frame). The corners are tried top right, bottom right, bottom
// left, top left (where new notes go); the first that covers the least of the
// notes (`notes`, the rectangles of the notes on view) wins. A window larger
// than the area is aligned with the area's left or top edge.
QPoint PlaceInCorner(const QRect& area, const QSize& window, const QList<QRect>& notes);
