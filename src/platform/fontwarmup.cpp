#include "fontwarmup.h"

#include <QByteArray>
#include <QtGlobal>
#include <fontconfig/fontconfig.h>

TFontWarmUp::TFontWarmUp() {
    // The X11 platform is the one that draws with fontconfig here; the
    // offscreen one of the tests needs no head start.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return;
    reading_ = std::thread([] { FcInit(); });
}

void TFontWarmUp::Wait() {
    if (reading_.joinable())
        reading_.join();
}
