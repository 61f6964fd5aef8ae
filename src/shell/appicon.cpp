#include "appicon.h"

#include <QCoreApplication>
#include <QString>

// The pictures live in a static library; this keeps their resource linked in.
static void LinkIconPictures() {
    static const bool linked = [] {
        Q_INIT_RESOURCE(appicon);
        return true;
    }();
    (void)linked;
}

static QString AppIconFile(int size) {
    LinkIconPictures();
    return QStringLiteral(":/icons/wrenpad-%1.png").arg(size);
}

QPixmap AppIconPixmap(int size) {
    return QPixmap(AppIconFile(size));
}

namespace {
QIcon* madeIcon = nullptr;
}

QIcon AppIcon() {
    // Qt reads every picture of an icon as it is added, the largest too: the
    // start used to read all of them once for the windows, once for the tray
    // and once for the settings dialog. The icon is made once and shared; it
    // goes with the application object, before the pictures' backend does.
    if (!madeIcon) {
        madeIcon = new QIcon;
        for (int size : AppIconSizes)
            madeIcon->addFile(AppIconFile(size), QSize(size, size));
        qAddPostRoutine([] {
            delete madeIcon;
            madeIcon = nullptr;
        });
    }
    return *madeIcon;
}
