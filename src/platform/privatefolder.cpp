#include "privatefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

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

bool OnNetworkShare(const QString& path) {
    struct statfs info {};
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // The file systems that other machines can see the same folder through.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE (sshfs and others)
    case 0x5346414F: // AFS
    case 0x01021997: // 9P
    case 0x00C36400: // Ceph
    case 0x73757245: // Coda
    case 0x564C:     // NCP
        return true;
    default:
        return false;
    }
}

FolderFacts LookAtFolder(const QString& path) {
    FolderFacts facts;
    struct stat status {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return facts;
    facts.exists = true;
    facts.symbolicLink = S_ISLNK(status.st_mode);
    facts.folder = S_ISDIR(status.st_mode);
    facts.owner = status.st_uid;
    facts.mode = status.st_mode & 07777;
    return facts;
}

RuntimeFolder OpenRuntimeFolder(bool make) {
    const unsigned user = ::geteuid();
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString temp = QDir::tempPath();
    RuntimeFolder folder;
    folder.path =
        ChooseRuntimeFolder(xdg, LookAtFolder(xdg), temp, user,
                            OnNetworkShare(temp) ? QSysInfo::machineHostName() : QString());
    const QByteArray path = QFile::encodeName(folder.path);
    if (make) {
        if (::mkdir(path.constData(), 0700) == 0) {
            // Made by this call, so ours: a strict umask must not leave it
            // unusable to its owner.
            ::chmod(path.constData(), 0700);
        } else if (errno != EEXIST) {
            folder.problem = QStringLiteral("cannot be made (%1)").arg(ErrnoText(errno));
            return folder;
        }
    }
    const FolderFacts facts = LookAtFolder(folder.path);
    folder.exists = facts.exists;
    if (facts.exists || make)
        folder.problem = PrivateFolderProblem(facts, user);
    return folder;
}
