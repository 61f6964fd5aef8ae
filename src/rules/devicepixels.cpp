/*
 * Logical areas become device areas through rounded edges, while the hatching test goes the other
 * way and divides device coordinates by the ratio.
 */
#include "devicepixels.h"

#include <cmath>

int DeviceEdge(int units, double ratio) {
    return static_cast<int>(std::floor(units * ratio + 0.5));
}

QRect DeviceRect(const QRect& rect, double ratio) {
    if (rect.isEmpty())
        return {};
    const int left = DeviceEdge(rect.left(), ratio);
    const int top = DeviceEdge(rect.top(), ratio);
    // Rounding the far edge, not the width, keeps neighbours flush: at 1.25, left 1 and width 1
    // give 3 - 1 = 2.
    return QRect(left, top, DeviceEdge(rect.left() + rect.width(), ratio) - left,
                 DeviceEdge(rect.top() + rect.height(), ratio) - top);
}

bool OnHatchLine(int x, int y, double ratio) {
    const auto diagonal = static_cast<long long>(std::floor((x + y) / ratio));
    // % keeps the sign of a negative diagonal; for -1 the steps give -1, 7, 7, so the pattern runs
    // on past 0.
    return ((diagonal % 8) + 8) % 8 == 7;
}
