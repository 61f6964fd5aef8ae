#pragma once
// Key codes as the forms' key events report them: the virtual-key numbers of
// the keyboard layer the program was designed against (Esc is 27, Enter 13).

#include "form.h"

#include <QKeyEvent>

constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33; // Page Up
constexpr int VK_NEXT = 34;  // Page Down
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_DELETE = 46;
constexpr int VK_F2 = 113;

// The virtual-key number of a Qt key; letters and digits keep their upper-case
// character code, keys without a number give 0.
int VirtualKeyOf(int qtKey);
TShiftState ShiftStateOf(const QKeyEvent* event);
