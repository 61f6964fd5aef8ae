#pragma once
// Words for a colour, for those who cannot see it (a screen reader reading
// out the palette's swatches): a hue with "light" or "dark", or a grey.

#include "color.h"

#include <QString>

// "Light red", "Dark blue", "Green", "Grey", "White", ... for a plain colour.
// A system colour is named by its role ("Button face of the desktop").
QString ColorName(TColor color);

// "#RRGGBB" of a plain colour (red first, as people write colours); empty for
// a system colour.
QString ColorHexText(TColor color);
