/*
 * Reads the pointer's position through one shared query, which fails when there is no primary
 * screen. CursorPos turns that failure into an exception; GetCursorPos returns false and leaves
 * the caller's point unchanged. ScreenToClient converts such a position to a window's own
 * coordinates.
 */
#include "mouse.h"

#include "errors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
bool Query(QPoint* position) {
    if (!QGuiApplication::primaryScreen())
        return false;
    *position = QCursor::pos();
    return true;
}
} // namespace

namespace Mouse {
QPoint CursorPos() {
    QPoint position;
    if (!Query(&position))
        throw EOSError(QStringLiteral("The mouse position cannot be read: no screen"));
    return position;
}
} // namespace Mouse

bool GetCursorPos(QPoint* position) {
    return Query(position);
}

QPoint ScreenToClient(const QWidget* window, QPoint screen) {
    return window->mapFromGlobal(screen);
}
