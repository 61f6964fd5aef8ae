/*
 * Converts between point sizes and pixel heights through one rounding division, negating the
 * result in both directions.
 */
#include "fontmath.h"

#include <cstdint>
#include <limits>

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    // |a * b| <= 2^62, so neither the product nor the quotient can overflow 64 bits.
    const int64_t product = int64_t{a} * b;
    int64_t quotient = product / c;
    const int64_t remainder = product % c;
    const int64_t absRemainder = remainder < 0 ? -remainder : remainder;
    const int64_t absDivisor = c < 0 ? -int64_t{c} : int64_t{c};
    if (2 * absRemainder >= absDivisor) {
        // The direction comes from the operands' signs because the quotient may be 0: -1 / 2 gives
        // 0, then -1.
        quotient += (product < 0) == (c < 0) ? 1 : -1;
    }
    if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max()) {
        return -1;
    }
    return static_cast<int>(quotient);
}

// 10 points at 96 ppi: 960 / 72 is 13 remainder 24, so -13; FontSizeFromHeight turns -13 back into
// 10.
int FontHeightFromSize(int points, int ppi) {
    return -MulDiv(points, ppi, 72);
}

int FontSizeFromHeight(int height, int ppi) {
    return -MulDiv(height, 72, ppi);
}
