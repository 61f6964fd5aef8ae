#pragma once
// How much of a note's text its picture draws. A note's text may be of any
// size (200 MB pasted into one note); its picture shows only what fits, and
// shaping text that falls outside costs time and memory for nothing (and
// makes the text engine complain once per glyph it cannot place).

#include <QtGlobal>

// How many characters of a line `length` long are drawn in a picture
// `widthPx` wide: every character that can show (none is narrower than half a
// pixel; a few more for marks that take no room), never more than the line holds.
qsizetype DrawnLength(qsizetype length, int widthPx);

// Whether a line that starts `top` pixels down can show in a picture
// `heightPx` high.
inline bool LineCanShow(int top, int heightPx) {
    return top < heightPx;
}
