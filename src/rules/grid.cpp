#include "grid.h"

int SnapDown(int v, int grid) {
    // Every value is a multiple of 1 and -1; handling them here also avoids the
    // overflowing INT_MIN % -1.
    if (grid == 0 || grid == 1 || grid == -1) {
        return v;
    }
    // The remainder takes the sign of v, so the result never moves away from zero
    // and cannot overflow.
    return v - v % grid;
}
