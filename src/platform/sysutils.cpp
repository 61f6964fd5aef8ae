/*
 * Takes paths apart as plain text, at the last "/" and the last "."; only FileExists looks at the
 * disk.
 */
#include "sysutils.h"

#include <QFileInfo>

QString ChangeFileExt(const QString& path, const QString& extension) {
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // No dot in the file name: "/a.b/c" has its last dot at 2 and its last slash at 4, so the
    // extension is appended.
    if (dot <= slash)
        return path + extension;
    return path.left(dot) + extension;
}

QString ExtractFilePath(const QString& path) {
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractFileName(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool FileExists(const QString& path) {
    QFileInfo info(path);
    return info.exists() && !info.isDir();
}
