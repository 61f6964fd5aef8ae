/*
 * Turns what the system tells of a file into a stamp that can be compared, and reads a file whole
 * while checking that it held still. ReadWholeFile repeats ReadOnce, which stamps the open file
 * before and after its reads and reports whether the two agree. A failure to open or read is a
 * settled result kept in FileRead, so it is not retried.
 */
#include "filestamp.h"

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
    stamp.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

namespace {

QString Reason(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

// One attempt; false when the file changed while it was read.
bool ReadOnce(const QByteArray& path, FileRead& read) {
    read = FileRead{};
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; the type check
    // below then turns such an entry away.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        read.outcome = error == ENOENT   ? FileRead::Outcome::Missing
                       : error == EISDIR ? FileRead::Outcome::NotAFile
                                         : FileRead::Outcome::Unreadable;
        read.reason = Reason(error);
        return true;
    }
    struct stat before;
    if (::fstat(fd, &before) != 0) {
        read.outcome = FileRead::Outcome::Unreadable;
        read.reason = Reason(errno);
        ::close(fd);
        return true;
    }
    // A folder can be opened for reading, so it is caught here and not by the EISDIR case above.
    if (!S_ISREG(before.st_mode)) {
        read.outcome = FileRead::Outcome::NotAFile;
        ::close(fd);
        return true;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(before.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            read.outcome = FileRead::Outcome::Unreadable;
            read.reason = Reason(errno);
            ::close(fd);
            return true;
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    struct stat after;
    // Equal stamps are not enough: if both give 100 bytes but the loop got 60, the read is
    // repeated as well.
    const bool still = ::fstat(fd, &after) == 0 && FileStampOf(before) == FileStampOf(after) &&
                       after.st_size == qsizetype(bytes.size());
    ::close(fd);
    read.outcome = FileRead::Outcome::Read;
    read.bytes = std::move(bytes);
    read.stamp = FileStampOf(after);
    return still;
}

} // namespace

FileStamp StampOf(const QString& fileName) {
    struct stat info;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {};
    return FileStampOf(info);
}

FileRead ReadWholeFile(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    FileRead read;
    // At most five attempts, 20 ms apart. Each starts from an empty FileRead, so no bytes of an
    // earlier one remain.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (ReadOnce(path, read))
            break;
        ::usleep(20000);
    }
    return read;
}
