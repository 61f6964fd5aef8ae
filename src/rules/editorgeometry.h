#pragma once
// Geometry of the note editor: the opacity track bar and where the editor opens.

#include <QPoint>

// Opacity 0..255 to the track bar's 0..8 steps: (alpha + 1) / 32.
int AlphaToTrackPosition(int alpha);
// Track position back to opacity: position * 32 - 1 as a byte, so 1..8 give
// 31, 63, ..., 255 and 0 wraps to 255 (fully opaque).
int TrackPositionToAlpha(int position);

// Top-left corner for the editor opened over a note: at the note's corner, moved
// left and up as far as needed to fit on the screen, but never past its top-left.
QPoint PlaceEditor(int noteLeft, int noteTop, int editorWidth, int editorHeight, int screenWidth,
                   int screenHeight);
