#pragma once
// The mark of the note that has the keyboard focus: a dotted frame just inside
// the note's outline, as desktops draw one round the control that takes the
// keys. It lies in the note's margin, clear of the outline and (at the usual
// margins) of the text.

#include <QPoint>
#include <vector>

// How far inside the note's edge the frame runs, in logical pixels: one free
// pixel between it and the outline, so the two never merge into one line.
inline constexpr int FocusMarkInset = 2;

// The logical pixels of the frame in a note of w by h: every other pixel of
// the ring FocusMarkInset in from the edges (those whose x + y is even, so the
// dots run on evenly round the corners), each once, row by row. None where the
// note is too small to hold the ring.
std::vector<QPoint> FocusMarkDots(int w, int h);
