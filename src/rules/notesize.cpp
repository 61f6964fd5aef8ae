#include "notesize.h"

#include <algorithm>

int FittedNoteSide(int measured) {
    return std::clamp(measured, MinNoteSide, MaxFittedSide);
}

int LoadedNoteSide(int stored) {
    return std::max(stored, MinNoteSide);
}

QSize FittedNoteSize(int widestLine, int linesHeight, int margin) {
    // In 64 bits: a line measured near the largest int with a margin added
    // must still come out at the largest side, not wrap around.
    auto side = [margin](int measured) {
        const long long whole = static_cast<long long>(measured) + 2LL * margin;
        return static_cast<int>(std::clamp<long long>(whole, MinNoteSide, MaxFittedSide));
    };
    return QSize(side(widestLine), side(linesHeight));
}
