#pragma once
// Where a window's layout, in logical pixels, falls on a screen with more
// device pixels to the logical pixel (1.25, 1.5, 2, 3 on HiDPI screens).
//
// Logical pixel x covers the device pixels from DeviceEdge(x) up to, not
// including, DeviceEdge(x + 1). The edges are rounded to whole device pixels,
// so areas side by side meet without a gap or an overlap and nothing is
// blurred across half a pixel; at a fractional ratio some logical pixels are
// one device pixel wider than others. A window w logical pixels wide is
// DeviceEdge(w) device pixels wide: the size the window system gives it.

#include <QRect>

// units * ratio rounded to the nearest whole pixel, halves up.
int DeviceEdge(int units, double ratio);
// The device pixels of the logical pixels in `rect`.
QRect DeviceRect(const QRect& rect, double ratio);

// Whether device pixel (x, y) lies on the diagonal hatching (lines from the
// lower left to the upper right, every 8 logical pixels, as wide as a logical
// pixel): at a ratio of 1 the pixels where x + y leaves 7 divided by 8.
bool OnHatchLine(int x, int y, double ratio);
