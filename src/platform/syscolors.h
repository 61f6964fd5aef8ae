#pragma once
// Turns a colour value into what the screen shows: plain colours as they are,
// system colours (top byte $FF) as the desktop style's current colour.

#include "color.h"

#include <QColor>

QColor ColorToQColor(TColor color);
