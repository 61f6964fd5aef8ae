#include "safeopen.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

QString Reason(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

NameEntry::Kind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return NameEntry::Kind::RegularFile;
    if (S_ISDIR(mode))
        return NameEntry::Kind::Folder;
    if (S_ISFIFO(mode))
        return NameEntry::Kind::NamedPipe;
    if (S_ISSOCK(mode))
        return NameEntry::Kind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return NameEntry::Kind::Device;
    return NameEntry::Kind::Unknown;
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// Opens the entry itself (O_PATH | O_NOFOLLOW: a link is not followed, a pipe
// not opened), so that its owner and, for a link, where it leads are read
// from that one entry: another user who swaps the name between two looks
// cannot make the program trust a link of theirs.
NameEntry LookOnce(const QByteArray& path, QByteArray* linkTarget) {
    NameEntry entry;
    entry.path = path;
    const int fd = ::open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        entry.kind = errno == ENOENT ? NameEntry::Kind::Missing : NameEntry::Kind::Unknown;
        entry.error = errno;
        return entry;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        entry.kind = NameEntry::Kind::Unknown;
        entry.error = errno;
        ::close(fd);
        return entry;
    }
    entry.owner = info.st_uid;
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    entry.mode = info.st_mode;
    if (S_ISLNK(info.st_mode)) {
        entry.kind = NameEntry::Kind::OthersLink;
        if (info.st_uid == ::geteuid()) {
            char buffer[PATH_MAX];
            const ssize_t length = ::readlinkat(fd, "", buffer, sizeof buffer);
            if (length > 0 && size_t(length) < sizeof buffer)
                *linkTarget = QByteArray(buffer, length);
            else
                entry.error = length < 0 ? errno : ENAMETOOLONG;
        }
    } else {
        entry.kind = KindOf(info.st_mode);
    }
    ::close(fd);
    return entry;
}

} // namespace

NameEntry LookAtName(const QString& fileName) {
    QByteArray path = QFile::encodeName(fileName);
    NameEntry entry;
    for (int links = 0; links <= 40; ++links) {
        QByteArray target;
        entry = LookOnce(path, &target);
        if (entry.kind != NameEntry::Kind::OthersLink || target.isEmpty())
            break;
        // The user's own link: where it leads is looked at in turn.
        path = target.startsWith('/') ? target : FolderOf(path) + '/' + target;
    }
    if (entry.kind == NameEntry::Kind::OthersLink && entry.owner == ::geteuid()) {
        // Too many links, or one that cannot be read: nothing to follow.
        entry.kind = NameEntry::Kind::Unknown;
        entry.error = entry.error != 0 ? entry.error : ELOOP;
    }
    return entry;
}

QString NameEntryText(const NameEntry& entry) {
    switch (entry.kind) {
    case NameEntry::Kind::Missing:
    case NameEntry::Kind::RegularFile:
        return {};
    case NameEntry::Kind::Folder:
        return QStringLiteral("is a folder");
    case NameEntry::Kind::NamedPipe:
        return QStringLiteral("is a named pipe (FIFO), not a file");
    case NameEntry::Kind::Socket:
        return QStringLiteral("is a socket, not a file");
    case NameEntry::Kind::Device:
        return QStringLiteral("is a device, not a file");
    case NameEntry::Kind::OthersLink:
        return QStringLiteral("is a symbolic link of another user (user %1), which is not "
                              "followed")
            .arg(entry.owner);
    case NameEntry::Kind::Unknown:
        return entry.error != 0
                   ? QStringLiteral("cannot be looked at (%1)").arg(Reason(entry.error))
                   : QStringLiteral("is not a file");
    }
    return {};
}

OpenedFile OpenForReading(const QString& fileName) {
    OpenedFile opened;
    // A few times: the name may change between the look and the open.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const NameEntry entry = LookAtName(fileName);
        if (entry.kind == NameEntry::Kind::Missing) {
            opened.outcome = FileRead::Outcome::Missing;
            opened.reason = Reason(ENOENT);
            return opened;
        }
        if (entry.kind != NameEntry::Kind::RegularFile) {
            // Never opened: opening a pipe could wait for a writer, a device
            // could act on being opened.
            opened.outcome = entry.kind == NameEntry::Kind::Unknown && entry.error == EACCES
                                 ? FileRead::Outcome::Unreadable
                                 : FileRead::Outcome::NotAFile;
            opened.reason = NameEntryText(entry);
            return opened;
        }
        // O_NOFOLLOW: a link put in the file's place since the look is not
        // followed; O_NONBLOCK: a pipe put there does not wait for a writer.
        const int fd = ::open(entry.path.constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == ELOOP || error == ENOENT)
                continue;
            opened.outcome = FileRead::Outcome::Unreadable;
            opened.reason = Reason(error);
            return opened;
        }
        struct stat info;
        if (::fstat(fd, &info) != 0) {
            opened.outcome = FileRead::Outcome::Unreadable;
            opened.reason = Reason(errno);
            ::close(fd);
            return opened;
        }
        if (!S_ISREG(info.st_mode)) {
            // Swapped for something else between the look and the open.
            ::close(fd);
            continue;
        }
        opened.fd = fd;
        opened.outcome = FileRead::Outcome::Read;
        opened.stamp = FileStampOf(info);
        return opened;
    }
    opened.outcome = FileRead::Outcome::Unreadable;
    opened.reason = QStringLiteral("it kept changing while it was opened");
    return opened;
}
