/*
 * Turns file metadata into comparable stamps and reads whole files together with the stamp that
 * matches their bytes. A read takes the metadata before and after the content and counts as
 * settled only when both agree; otherwise it is repeated a few times. Failures are reported in the
 * returned outcome and reason, not thrown.
 */
#include "filestamp.h"

#include "safeopen.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

FileStamp FileStampOf(const struct stat& info) {
    FileStamp stamp;
    stamp.exists = S_ISREG(info.st_mode);
    stamp.device = uint64_t(info.st_dev);
    stamp.inode = uint64_t(info.st_ino);
    stamp.size = int64_t(info.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

namespace {

QString Reason(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

// One attempt; false when the file changed while it was read. The file is
// opened as OpenForReading opens it: another user's link is not followed, and
// only a regular file is read, so that a named pipe or a device in its place
// never blocks the program.
bool ReadOnce(const QString& fileName, FileRead& read) {
    // Clears what an earlier attempt left, since the caller passes the same object again.
    read = FileRead{};
    const OpenedFile opened = OpenForReading(fileName);
    if (opened.fd < 0) {
        read.outcome = opened.outcome;
        read.reason = opened.reason;
        // True although nothing was read: a failure to open is final and is not retried.
        return true;
    }
    const int fd = opened.fd;
    struct stat before;
    if (::fstat(fd, &before) != 0) {
        read.outcome = FileRead::Outcome::Unreadable;
        read.reason = Reason(errno);
        ::close(fd);
        return true;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(before.st_size));
    if (const int error = ReadToEnd(fd, bytes); error != 0) {
        read.outcome = FileRead::Outcome::Unreadable;
        read.reason = Reason(error);
        ::close(fd);
        return true;
    }
    struct stat after;
    // A file that grows from 100 to 120 bytes meanwhile has differing stamps, so the attempt is
    // repeated.
    const bool still = ::fstat(fd, &after) == 0 && FileStampOf(before) == FileStampOf(after) &&
                       after.st_size == qsizetype(bytes.size());
    ::close(fd);
    read.outcome = FileRead::Outcome::Read;
    read.bytes = std::move(bytes);
    read.stamp = FileStampOf(after);
    return still;
}

} // namespace

// Appends to `bytes` from the descriptor's current position and leaves closing to the caller; on
// an error, what was already read stays in `bytes`.
int ReadToEnd(int fd, QByteArray& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        bytes.append(buffer, qsizetype(got));
    }
}

FileStamp StampOf(const QString& fileName) {
    const NameEntry entry = LookAtName(fileName);
    struct stat info;
    // Anything but a regular file gives the same default stamp as a missing one.
    if (entry.kind != NameEntry::Kind::RegularFile || ::lstat(entry.path.constData(), &info) != 0)
        return {};
    return FileStampOf(info);
}

FileRead ReadWholeFile(const QString& fileName) {
    FileRead read;
    // Up to five attempts, 20 ms apart; if the file changes during each, the last read is
    // returned.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (ReadOnce(fileName, read))
            break;
        ::usleep(20000);
    }
    return read;
}
