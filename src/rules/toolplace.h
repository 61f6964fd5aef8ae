#pragma once
// The tools around a hovered note stand at fixed places beside it, which near
// a screen's edge can lie off every screen, out of the user's reach. Such a
// tool is moved the shortest way inside the screen that holds the note; a tool
// that the screens show whole keeps its place exactly. (The note window
// applies this to the tools that act on the note itself.)

#include <QList>
#include <QPoint>
#include <QRect>

// The tool's top-left corner. `tool` is where its placement put it, `note` the
// hovered note, `screens` the screens' whole areas, the primary screen first.
// The tool stays where it is when the screens together cover it (also across
// two screens side by side). Otherwise it goes inside the screen that holds
// the largest part of the note (the nearest screen when none holds any of it;
// the earlier screen on a tie); a tool larger than that screen is aligned with
// its left or top edge. Without any screen it stays where it is.
QPoint KeepToolOnScreen(const QRect& tool, const QRect& note, const QList<QRect>& screens);

// Whether the areas together cover every pixel of the rectangle (an empty one
// is covered).
bool CoveredBy(const QRect& rect, const QList<QRect>& areas);
