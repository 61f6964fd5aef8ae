#pragma once
// The pointer's position in screen pixels.

#include <QPoint>

class QWidget;

namespace Mouse {
// Raises EOSError when the position cannot be read.
QPoint CursorPos();
} // namespace Mouse

// The same query, reporting failure only in its result.
bool GetCursorPos(QPoint* position);
QPoint ScreenToClient(const QWidget* window, QPoint screen);
