#pragma once
// How small and how large a note's window may be. However small its text, font
// and margin, a note stays large enough to be seen and grabbed; text that does
// not fit is cut at the edge. A note is never fitted larger than MaxFittedSide
// (more than a 4K screen): without a bound a pasted paragraph on one line would
// ask for a picture tens of thousands of pixels wide, which cannot be drawn.

#include <QSize>

inline constexpr int MinNoteSide = 8;
inline constexpr int MaxFittedSide = 4096;

// The side of a note fitted to a text that measures `measured` with its margins.
int FittedNoteSide(int measured);
// A side read from the data file (0 or more), brought up to the smallest a note can be.
int LoadedNoteSide(int stored);

// The size of a note fitted to its text: the widest line across, the lines'
// heights together down, and the margin on every side (the text is drawn at
// the margin from the top-left corner), within the bounds above. The one rule
// for every fit: the editor's Ok, a new margin, a text changed from outside.
QSize FittedNoteSize(int widestLine, int linesHeight, int margin);
