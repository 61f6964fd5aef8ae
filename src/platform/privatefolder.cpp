#include "privatefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the missing levels of the path, the outermost first.
QString MakeMissingLevels(const QString& folder) {
    QStringList missing;
    QString level = QDir::cleanPath(folder);
    while (!QFileInfo::exists(level)) {
        missing.prepend(level);
        QString parent = QFileInfo(level).path();
        if (parent == level)
            break;
        level = parent;
    }
    for (const QString& path : missing) {
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return ErrnoText(errno);
    }
    return QString();
}
} // namespace

QString PrepareFolder(const QString& folder) {
    QString problem = MakeMissingLevels(folder);
    if (!problem.isEmpty())
        return problem;
    QFileInfo info(folder);
    if (!info.isDir())
        return QStringLiteral("it is a file, not a folder");
    // The permission bits do not tell (root passes them, a read-only mount
    // fails them): a file made and removed again does.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".wrenpad-probe-XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    return QString();
}
