#pragma once
// The program's icon: a yellow note with a folded corner. One picture, drawn in
// data/icons/wrenpad.svg; the program carries its PNGs (appicon.qrc), the same
// files that are installed for the desktop's icon theme.

#include <QIcon>
#include <QPixmap>
#include <array>

// The sizes the icon is rendered at, in pixels.
inline constexpr std::array<int, 8> AppIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The picture at one of AppIconSizes.
QPixmap AppIconPixmap(int size);
// Every size, for the tray and the window manager to choose from.
QIcon AppIcon();
