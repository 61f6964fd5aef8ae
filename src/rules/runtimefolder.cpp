/*
 * Works out a per-user runtime folder and the names of a lock file and a socket, purely from its
 * arguments: the disk is not touched, and facts about a folder are passed in. The lock and socket
 * names share a key hashed from the data folder's path, so two spellings of one path would give
 * different names.
 */
#include "runtimefolder.h"

#include <QCryptographicHash>
#include <QDir>

QString DataFolderKey(const QString& canonicalDataFolder) {
    return QString::fromLatin1(
        QCryptographicHash::hash(canonicalDataFolder.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16));
}

// An empty result means no problem; otherwise the first failed check gives the text.
QString PrivateFolderProblem(const FolderFacts& facts, unsigned user) {
    if (!facts.exists)
        return QStringLiteral("does not exist");
    if (facts.symbolicLink)
        return QStringLiteral("is a symbolic link");
    if (!facts.folder)
        return QStringLiteral("is not a folder");
    if (facts.owner != user)
        return QStringLiteral("belongs to user %1, not to user %2").arg(facts.owner).arg(user);
    // Any group or other bit refuses the folder: 0750 leaves 050 and is reported as "mode 0750",
    // while 0700 passes.
    if ((facts.mode & 077) != 0)
        return QStringLiteral("is open to other users (mode %1)")
            .arg(facts.mode & 07777, 4, 8, QLatin1Char('0'));
    return QString();
}

QString ChooseRuntimeFolder(const QString& xdgRuntimeDir, const FolderFacts& xdgFacts,
                            const QString& tempFolder, unsigned user, const QString& sharedBy) {
    if (QDir::isAbsolutePath(xdgRuntimeDir) && PrivateFolderProblem(xdgFacts, user).isEmpty())
        return QDir::cleanPath(xdgRuntimeDir) + QStringLiteral("/wrenpad");
    QString base = tempFolder.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(tempFolder);
    // The name begins with a slash, so a root base must be empty to avoid a double one.
    if (base == QLatin1String("/"))
        base.clear();
    QString name = QStringLiteral("/wrenpad-%1").arg(user);
    if (!sharedBy.isEmpty()) {
        QString host = sharedBy;
        // A slash would add a folder level: user 1000 sharing by "a/b" under /tmp gets
        // /tmp/wrenpad-1000-a_b.
        host.replace(QLatin1Char('/'), QLatin1Char('_'));
        name += QLatin1Char('-') + host;
    }
    return base + name;
}

QString FallbackRuntimeFolder(const QString& xdgCacheHome, const QString& home,
                              const QString& host) {
    // An empty or relative cache path falls back to .cache under the home folder.
    const QString cache = QDir::isAbsolutePath(xdgCacheHome)
                              ? QDir::cleanPath(xdgCacheHome)
                              : QDir::cleanPath(home) + QStringLiteral("/.cache");
    QString name = host.isEmpty() ? QStringLiteral("localhost") : host;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return (cache == QLatin1String("/") ? QString() : cache) + QStringLiteral("/wrenpad/run-") +
           name;
}

QString LockFileNameFor(const QString& canonicalDataFolder) {
    return DataFolderKey(canonicalDataFolder) + QStringLiteral(".lock");
}

// The name has 23 characters however long the folder's path is, which matters because Unix socket
// paths have a small length limit.
QString SocketNameFor(const QString& canonicalDataFolder) {
    return DataFolderKey(canonicalDataFolder) + QStringLiteral(".socket");
}
