#include "darkencolor.h"

#include <cmath>

namespace {

// The integer x modulo 256 in 0..255, i.e. the low byte of x in two's complement.
// fmod is exact, so this also works for integers far beyond the int64 range.
int LowByteOf(double x) {
    double m = std::fmod(x, 256.0);
    if (m < 0) {
        m += 256.0;
    }
    return static_cast<int>(m);
}

// Rounds the exact product v * factor, not its double approximation: with 0.7,
// which is a little below seven tenths, 5 * 0.7 is 3.4999... and must give 3,
// while the double product is exactly 3.5.
int ScaledChannel(int v, double factor) {
    const double product = v * factor;
    if (!std::isfinite(product)) {
        // A product beyond the double range is a multiple of 256 anyway; an infinite
        // or NaN factor is taken as giving 0 as well.
        return 0;
    }
    // fma yields the rounding error of the product exactly: v * factor == product + error.
    const double error = std::fma(static_cast<double>(v), factor, -product);
    if (std::fabs(product) < 0x1p52) {
        // product - nearest is exact and at most 1/2. Only a product exactly halfway
        // can be tipped by the error, which is below half the spacing of doubles here.
        const double nearest = std::nearbyint(product); // ties to even
        const double fraction = product - nearest;
        double adjust = 0;
        if (fraction == 0.5 && error > 0) {
            adjust = 1;
        } else if (fraction == -0.5 && error < 0) {
            adjust = -1;
        }
        return LowByteOf(nearest + adjust);
    }
    // product is an integer and the error may still carry a fraction. When that
    // fraction is a half, product is even (doubles this large are even, or product
    // won a tie to even), so rounding the error to even keeps the sum even too.
    return (LowByteOf(product) + LowByteOf(std::nearbyint(error))) % 256;
}

} // namespace

TColor DarkenColor(TColor color, double factor) {
    return RGBColor(ScaledChannel(RedOf(color), factor), ScaledChannel(GreenOf(color), factor),
                    ScaledChannel(BlueOf(color), factor));
}
