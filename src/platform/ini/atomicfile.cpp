#include "atomicfile.h"

#include "errors.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void ThrowCannotWrite(const QString& fileName, int error) {
    const QString reason = QString::fromStdString(std::generic_category().message(error));
    throw EFCreateError(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, reason));
}

// Replacing a symbolic link by a regular file would quietly detach the link
// from the file the user pointed it at.
QString ReplacedPath(const QString& fileName) {
    const QFileInfo info(fileName);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty()) {
            return resolved;
        }
    }
    return fileName;
}

// Owns the temporary file until it has been renamed into place; on any early
// exit it closes and removes it.
class TemporaryFile {
public:
    explicit TemporaryFile(QByteArray path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (created_ && !renamed_) {
            ::unlink(path_.constData());
        }
    }

    // Returns 0 or the errno value of the failure. Without `keepMode` the new
    // file gets the usual 0666 narrowed by the umask.
    int Create(std::optional<mode_t> keepMode) {
        // A file left by an earlier crash may be read-only or half written:
        // remove it rather than reuse it. O_EXCL then refuses anything that
        // could not be removed (a folder, say) instead of writing through it.
        ::unlink(path_.constData());
        fd_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            return errno;
        }
        created_ = true;
        if (keepMode && ::fchmod(fd_, *keepMode) != 0) {
            return errno;
        }
        return 0;
    }

    int WriteAll(QByteArrayView bytes) {
        const char* data = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const size_t chunk = size_t(std::min<qsizetype>(left, qsizetype(1) << 30));
            const ssize_t written = ::write(fd_, data, chunk);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            if (written == 0) {
                return ENOSPC;
            }
            data += written;
            left -= written;
        }
        return 0;
    }

    int SyncAndClose() {
        if (::fsync(fd_) != 0) {
            return errno;
        }
        const int fd = fd_;
        fd_ = -1;
        // Some file systems report a failed write-back only here.
        return ::close(fd) == 0 ? 0 : errno;
    }

    int RenameTo(const QByteArray& target) {
        if (::rename(path_.constData(), target.constData()) != 0) {
            return errno;
        }
        renamed_ = true;
        return 0;
    }

private:
    QByteArray path_;
    int fd_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

// Makes the rename itself durable. File systems that cannot sync a folder say
// so with EINVAL; there is nothing more to do on those.
int SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error == EINVAL ? 0 : error;
}

} // namespace

QString AtomicWriteTemporaryName(const QString& target) {
    return target + QStringLiteral(".tmp~");
}

void WriteFileAtomically(const QString& fileName, QByteArrayView bytes) {
    const QString replaced = ReplacedPath(fileName);
    const QByteArray target = QFile::encodeName(replaced);
    const QByteArray folder = QFile::encodeName(QFileInfo(replaced).absolutePath());

    // A file the user made read-only stays as it is, although the rename
    // would replace it: only the folder's permissions govern a rename.
    std::optional<mode_t> keepMode;
    struct stat existing;
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        if (::access(target.constData(), W_OK) != 0) {
            ThrowCannotWrite(fileName, errno);
        }
        keepMode = existing.st_mode & 07777;
    }

    TemporaryFile temporary(QFile::encodeName(AtomicWriteTemporaryName(replaced)));
    int error = temporary.Create(keepMode);
    if (error == 0) {
        error = temporary.WriteAll(bytes);
    }
    if (error == 0) {
        error = temporary.SyncAndClose();
    }
    if (error == 0) {
        error = temporary.RenameTo(target);
    }
    if (error == 0) {
        error = SyncFolder(folder);
    }
    if (error != 0) {
        ThrowCannotWrite(fileName, error);
    }
}
