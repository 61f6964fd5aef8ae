/*
 * Picks what a timer tick does by fixed priority and changes neither number itself.
 */
#include "hidetimer.h"

TickAction DecideTick(int32_t pendingDeleteId, int32_t hideCountdown) {
    if (pendingDeleteId >= 0) {
        return TickAction::DeletePending;
    }
    if (hideCountdown > 0) {
        return TickAction::CountDown;
    }
    return TickAction::HideOuters;
}
