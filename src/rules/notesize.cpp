/*
 * Bounds a note's side; a stored side above MaxFittedSide stays unchanged.
 */
#include "notesize.h"

#include <algorithm>

int FittedNoteSide(int measured) {
    return std::clamp(measured, MinNoteSide, MaxFittedSide);
}

int LoadedNoteSide(int stored) {
    return std::max(stored, MinNoteSide);
}
