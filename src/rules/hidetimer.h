#pragma once
// One tick of the outer windows' timer: a note waiting to be deleted is handled
// first; otherwise the hide countdown runs down, and once it has run out the outer
// windows are hidden.

#include <cstdint>

enum class TickAction { DeletePending, CountDown, HideOuters };

// pendingDeleteId >= 0 names the note waiting to be deleted.
TickAction DecideTick(int32_t pendingDeleteId, int32_t hideCountdown);
