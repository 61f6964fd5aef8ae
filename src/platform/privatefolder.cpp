#include "privatefolder.h"

#include "filestamp.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

QString StateFolder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = QDir::isAbsolutePath(state)
                             ? QDir::cleanPath(state)
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/wrenpad");
}

bool RememberOnce(const QString& name, const QString& line) {
    const QString folder = StateFolder();
    if (!MakeMissingLevels(folder).isEmpty() ||
        !PrivateFolderProblem(LookAtFolder(folder), ::geteuid()).isEmpty())
        return true;
    const QString fileName = folder + QLatin1Char('/') + name;
    const FileRead read = ReadWholeFile(fileName);
    if (read.outcome == FileRead::Outcome::Read &&
        QString::fromUtf8(read.bytes).split(QLatin1Char('\n')).contains(line))
        return false;
    // Appended: each line is short, and a line half written reads as no line.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const QByteArray bytes = line.toUtf8() + '\n';
        const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
        (void)written;
        ::close(fd);
    }
    return true;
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

namespace {
// Makes `path` when `make` is true and looks at it: whether it is a private
// folder of `user`'s.
RuntimeFolder Open(const QString& path, bool make, unsigned user, bool makeLevels) {
    RuntimeFolder folder;
    folder.path = path;
    const QByteArray encoded = QFile::encodeName(folder.path);
    if (make) {
        if (makeLevels) {
            const QString problem = MakeMissingLevels(QFileInfo(path).path());
            if (!problem.isEmpty()) {
                folder.problem = QStringLiteral("cannot be made (%1)").arg(problem);
                return folder;
            }
        }
        if (::mkdir(encoded.constData(), 0700) == 0) {
            // Made by this call, so ours: a strict umask must not leave it
            // unusable to its owner.
            ::chmod(encoded.constData(), 0700);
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
} // namespace

RuntimeFolder OpenRuntimeFolder(bool make) {
    const unsigned user = ::geteuid();
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString temp = QDir::tempPath();
    const QString chosen =
        ChooseRuntimeFolder(xdg, LookAtFolder(xdg), temp, user,
                            OnNetworkShare(temp) ? QSysInfo::machineHostName() : QString());
    RuntimeFolder folder = Open(chosen, make, user, false);
    // The session's own folder is never taken; a name in the temporary
    // folder may be, by anyone, before the first start. Then the folder in
    // the user's own cache is used, by this start and every later one that
    // finds the name taken, so that they still find each other. (A later
    // start that finds no folder there at all looks there too: the name may
    // have been taken and cleared again since.)
    const bool inTemporaryFolder = chosen != QDir::cleanPath(xdg) + QStringLiteral("/wrenpad");
    if (inTemporaryFolder && (!folder.problem.isEmpty() || (!make && !folder.exists))) {
        const QString fallback = FallbackRuntimeFolder(
            qEnvironmentVariable("XDG_CACHE_HOME"), QDir::homePath(), QSysInfo::machineHostName());
        RuntimeFolder own = Open(fallback, make && !folder.problem.isEmpty(), user, true);
        if (!folder.problem.isEmpty() || own.exists) {
            own.passedOver = folder.path;
            own.passedOverProblem = folder.problem;
            return own;
        }
    }
    return folder;
}
