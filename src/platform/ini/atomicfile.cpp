#include "atomicfile.h"

#include "errors.h"
#include "filestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/file.h>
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

const QString kTemporarySuffix = QStringLiteral(".tmp~");
constexpr int kRandomLength = 6;

std::atomic<void (*)()> beforeSync{nullptr};
std::atomic<int (*)()> afterRename{nullptr};

// When this run began: a temporary file made later may belong to a write of
// this run (of another thread, say) that is about to rename it. On the coarse
// clock that file systems stamp files with, so that a file made after this
// point never looks older.
const timespec kRunStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();

// The targets whose folder this run has already cleared of leftovers.
std::mutex clearedMutex;
std::set<QByteArray> clearedTargets;

QString RandomLettersAndDigits() {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString letters;
    for (int i = 0; i < kRandomLength; ++i) {
        letters += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(62)]);
    }
    return letters;
}

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes one leftover temporary file, unless a live write of another run
// holds it (its lock) or it was made after this run began.
void RemoveLeftover(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && Before(info.st_mtim, kRunStart) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.constData());
    }
    ::close(fd);
}

// A write killed part-way leaves its temporary file; the first write of the
// target in this run clears such files away.
void RemoveLeftoversOnce(const QString& target) {
    const QByteArray key = QFile::encodeName(target);
    {
        std::lock_guard lock(clearedMutex);
        if (!clearedTargets.insert(key).second) {
            return;
        }
    }
    const QFileInfo info(target);
    const QString targetName = info.fileName();
    const QDir folder = info.absoluteDir();
    // No name filter: a target's name may hold characters that a filter reads as wildcards.
    const QStringList names = folder.entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::NoSort);
    for (const QString& name : names) {
        if (IsAtomicWriteTemporaryName(targetName, name)) {
            RemoveLeftover(QFile::encodeName(folder.filePath(name)));
        }
    }
}

// Owns the temporary file until it has been renamed into place; on any early
// exit it closes and removes it.
class TemporaryFile {
public:
    explicit TemporaryFile(QString target) : target_(std::move(target)) {}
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
        // A fresh name each time: a file left by an earlier run is never
        // reused, and two writes of one target never share a file. O_EXCL
        // refuses a name that is taken (by a file, a folder, a link).
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = QFile::encodeName(target_ + QLatin1Char('.') + RandomLettersAndDigits() +
                                      kTemporarySuffix);
            fd_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0) {
                if (errno == EEXIST) {
                    continue;
                }
                return errno;
            }
            created_ = true;
            // Tells another run's clean-up that a live write holds the file.
            ::flock(fd_, LOCK_EX | LOCK_NB);
            if (keepMode && ::fchmod(fd_, *keepMode) != 0) {
                return errno;
            }
            return 0;
        }
        return EEXIST;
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

    int Sync() {
        if (auto hook = beforeSync.load()) {
            hook();
        }
        return ::fsync(fd_) == 0 ? 0 : errno;
    }

    // The file stays open, and so locked, until it has its final name: until
    // then another run's clean-up could take it for a leftover.
    int RenameTo(const QByteArray& target) {
        if (::rename(path_.constData(), target.constData()) != 0) {
            return errno;
        }
        renamed_ = true;
        return 0;
    }

    int StampAndClose(FileStamp* stamp) {
        if (stamp) {
            struct stat info;
            *stamp = ::fstat(fd_, &info) == 0 ? FileStampOf(info) : FileStamp{};
        }
        const int fd = fd_;
        fd_ = -1;
        // Some file systems report a failed write-back only here.
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    QString target_;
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

bool IsAtomicWriteTemporaryName(const QString& targetName, const QString& name) {
    const qsizetype prefix = targetName.size() + 1;
    if (name.size() != prefix + kRandomLength + kTemporarySuffix.size() ||
        !name.startsWith(targetName) || name[targetName.size()] != QLatin1Char('.') ||
        !name.endsWith(kTemporarySuffix)) {
        return false;
    }
    for (qsizetype i = prefix; i < prefix + kRandomLength; ++i) {
        const char16_t c = name[i].unicode();
        const bool letterOrDigit =
            (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!letterOrDigit) {
            return false;
        }
    }
    return true;
}

void WriteFileAtomically(const QString& fileName, QByteArrayView bytes, FileStamp* written) {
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

    RemoveLeftoversOnce(replaced);
    TemporaryFile temporary(replaced);
    int error = temporary.Create(keepMode);
    if (error == 0) {
        error = temporary.WriteAll(bytes);
    }
    if (error == 0) {
        error = temporary.Sync();
    }
    if (error == 0) {
        error = temporary.RenameTo(target);
    }
    if (error == 0) {
        auto hook = afterRename.load();
        error = hook ? hook() : 0;
        const int closed = temporary.StampAndClose(written);
        error = error != 0 ? error : closed;
    }
    if (error == 0) {
        error = SyncFolder(folder);
    }
    if (error != 0) {
        ThrowCannotWrite(fileName, error);
    }
}

ReplaceResult ReplaceFileIfUnchanged(const QString& fileName, QByteArrayView bytes,
                                     const FileStamp& expected) {
    // A first form: a look right before the rename.
    ReplaceResult result;
    const FileRead now = ReadWholeFile(fileName);
    const bool there = now.outcome == FileRead::Outcome::Read;
    const bool same =
        there == expected.exists &&
        (!there ||
         (now.stamp.device == expected.device && now.stamp.inode == expected.inode &&
          now.stamp.size == expected.size && now.stamp.modifiedNs == expected.modifiedNs));
    if (!same && there) {
        result.otherFound = true;
        result.otherBytes = now.bytes;
        return result;
    }
    WriteFileAtomically(fileName, bytes, &result.written);
    result.stored = true;
    return result;
}

namespace AtomicFileSeam {
void SetBeforeSync(void (*hook)()) {
    beforeSync.store(hook);
}
void SetAfterRename(int (*hook)()) {
    afterRename.store(hook);
}
} // namespace AtomicFileSeam
