/*
 * Caps a line's drawn characters by width: 100 pixels allow 264.
 */
#include "visibletext.h"

#include <algorithm>

qsizetype DrawnLength(qsizetype length, int widthPx) {
    constexpr qsizetype ZeroWidthMarks = 64;
    return std::clamp<qsizetype>(2 * qsizetype(std::max(widthPx, 0)) + ZeroWidthMarks, 0, length);
}
