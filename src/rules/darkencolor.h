#pragma once

#include "color.h"

// Scales the three channel bytes of `color` by `factor`. Each channel is the exact
// product rounded to nearest (ties to even), kept to its low 8 bits. The top byte
// is dropped and a system colour is not resolved first: its index is scaled as red.
TColor DarkenColor(TColor color, double factor);
