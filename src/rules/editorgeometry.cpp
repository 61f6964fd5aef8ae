#include "editorgeometry.h"

#include <cstdint>

int AlphaToTrackPosition(int alpha) {
    return static_cast<int>((int64_t{alpha} + 1) / 32);
}

int TrackPositionToAlpha(int position) {
    // Unsigned arithmetic wraps instead of overflowing; only the low byte is kept.
    return static_cast<int>((static_cast<uint32_t>(position) * 32u - 1u) & 0xFFu);
}

QPoint PlaceEditor(int noteLeft, int noteTop, int editorWidth, int editorHeight, int screenWidth,
                   int screenHeight) {
    // 64-bit so that coordinates near the int limits cannot overflow the sums.
    int64_t left = noteLeft;
    int64_t top = noteTop;
    if (left + editorWidth > screenWidth) {
        left = int64_t{screenWidth} - editorWidth;
    }
    if (top + editorHeight > screenHeight) {
        top = int64_t{screenHeight} - editorHeight;
    }
    if (left < 0) {
        left = 0;
    }
    if (top < 0) {
        top = 0;
    }
    return QPoint(static_cast<int>(left), static_cast<int>(top));
}
