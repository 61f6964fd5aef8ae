/*
 * Shapes the texts of the error box from the strings passed in alone.
 */
#include "errortext.h"

QString ErrorBoxText(const QString& message) {
    // back() needs at least one character, hence the test for an empty message first.
    if (!message.isEmpty() && message.back() > u'.') {
        return message + u'.';
    }
    return message;
}

QString ApplicationTitleFromPath(const QString& exePath) {
    QString name = exePath.mid(exePath.lastIndexOf(u'/') + 1);
    // A file name that begins with a dot gives an empty title.
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) {
        name.truncate(dot);
    }
    return name.left(1) + name.mid(1).toLower();
}
