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
    return QRect(left, top, DeviceEdge(rect.left() + rect.width(), ratio) - left,
                 DeviceEdge(rect.top() + rect.height(), ratio) - top);
}
