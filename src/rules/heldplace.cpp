/*
 * Judges a single reported place from its three arguments alone, keeping no state.
 */
#include "heldplace.h"

THeldPlace HeldPlaceAfterReport(QPoint stored, QPoint putAt, QPoint reported) {
    // A window put at the corner itself must not match, or its hold could never end.
    if (reported == TransientWindowPlace && putAt != TransientWindowPlace)
        return THeldPlace::Held;
    return stored == putAt ? THeldPlace::Released : THeldPlace::Rescued;
}
