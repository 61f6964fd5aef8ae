/*
 * Translates Qt key codes and modifiers into the numbers and shift state that the forms' key
 * events carry. TMemo, for one, passes both results on when a key is released.
 */
#include "keys.h"

int VirtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // Qt uses the character codes here too
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own, Backtab; the shift state still tells the two
    // apart.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    // Key_Enter is the one on the keypad.
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_F2:
        return VK_F2;
    default:
        // TMemo still reports such a key, with the number 0.
        return 0;
    }
}

TShiftState ShiftStateOf(const QKeyEvent* event) {
    // A key event carries no mouse buttons, hence NoButton.
    return ShiftStateOf(Qt::NoButton, event->modifiers());
}
