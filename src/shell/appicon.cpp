#include "appicon.h"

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

QIcon AppIcon() {
    QIcon icon;
    for (int size : AppIconSizes)
        icon.addFile(AppIconFile(size), QSize(size, size));
    return icon;
}
