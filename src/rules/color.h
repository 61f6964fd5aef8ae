#pragma once
// Colours as the note files store them: $00BBGGRR for a plain colour (red in the
// lowest byte). A value whose top byte is $FF names a system colour instead; its
// low byte is the index of that colour.

#include <cstdint>

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clBtnFace = int32_t(0xFF00000F);
constexpr TColor clWindowText = int32_t(0xFF000008);
constexpr TColor clWindow = int32_t(0xFF000005);
constexpr TColor clBtnText = int32_t(0xFF000012);
constexpr TColor clHighlight = int32_t(0xFF00000D);

constexpr bool IsSystemColor(TColor color) {
    return (static_cast<uint32_t>(color) >> 24) == 0xFF;
}
constexpr int SystemColorIndex(TColor color) {
    return static_cast<int>(static_cast<uint32_t>(color) & 0xFF);
}

constexpr int RedOf(TColor color) {
    return static_cast<int>(static_cast<uint32_t>(color) & 0xFF);
}
constexpr int GreenOf(TColor color) {
    return static_cast<int>((static_cast<uint32_t>(color) >> 8) & 0xFF);
}
constexpr int BlueOf(TColor color) {
    return static_cast<int>((static_cast<uint32_t>(color) >> 16) & 0xFF);
}

// Each channel is taken modulo 256, so out-of-range arguments cannot spill into
// the neighbouring channel or the system-colour byte.
constexpr TColor RGBColor(int r, int g, int b) {
    return static_cast<TColor>((static_cast<uint32_t>(r) & 0xFF) |
                               ((static_cast<uint32_t>(g) & 0xFF) << 8) |
                               ((static_cast<uint32_t>(b) & 0xFF) << 16));
}
