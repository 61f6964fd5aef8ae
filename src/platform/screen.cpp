#include "screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace Screen {
int Width() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}
int Height() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}
} // namespace Screen
