/*
 * Walks the ring inside a note's edges row by row and collects its dots, holding no state between
 * calls.
 */
#include "focusmark.h"

std::vector<QPoint> FocusMarkDots(int w, int h) {
    const int left = FocusMarkInset, top = FocusMarkInset;
    const int right = w - 1 - FocusMarkInset, bottom = h - 1 - FocusMarkInset;
    std::vector<QPoint> dots;
    // A 4 by 4 note gives left 2 and right 1, so no ring; 5 by 5 leaves the single dot (2, 2).
    if (right < left || bottom < top)
        return dots;
    auto dot = [&dots](int x, int y) {
        if ((x + y) % 2 == 0)
            dots.emplace_back(x, y);
    };
    for (int y = top; y <= bottom; ++y) {
        if (y == top || y == bottom) {
            for (int x = left; x <= right; ++x)
                dot(x, y);
            continue;
        }
        dot(left, y);
        // A ring one pixel wide has both its sides in one column.
        if (right != left)
            dot(right, y);
    }
    return dots;
}
