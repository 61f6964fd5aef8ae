#pragma once
// The primary display.

namespace Screen {
int Width();
int Height();
} // namespace Screen
