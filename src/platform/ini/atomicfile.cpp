#include "atomicfile.h"

#include "errors.h"
#include "filestamp.h"
#include "safeopen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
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

[[noreturn]] void ThrowCannotWrite(const QString& fileName, const QString& reason) {
    throw EFCreateError(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, reason));
}

[[noreturn]] void ThrowCannotWrite(const QString& fileName, int error) {
    ThrowCannotWrite(fileName, QString::fromStdString(std::generic_category().message(error)));
}

// What is in the name after a rename is not what was written: another user or
// program that can write in the folder put its own file in the temporary
// file's place just before. Nothing may be counted as stored.
[[noreturn]] void ThrowTakenOver(const QString& fileName) {
    throw EFCreateError(
        QStringLiteral("The save of \"%1\" failed: another user or program put a file of its own "
                       "in the place of the file being saved just before it took its name. The "
                       "save is tried again")
            .arg(fileName));
}

const QString kTemporarySuffix = QStringLiteral(".tmp~");
constexpr int kRandomLength = 6;

std::atomic<void (*)()> beforeSync{nullptr};
std::atomic<int (*)()> afterRename{nullptr};
std::atomic<bool> noExchange{false};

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
// holds it (its lock), it was made after this run began, or it is not this
// user's (in a shared folder, another user's file is theirs to clear away).
void RemoveLeftover(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        Before(info.st_mtim, kRunStart) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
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

// renameat2 with its flags, or the error number. The seam stands in for a
// file system that refuses them (NFS, many FUSE file systems).
int RenameWithFlags(const QByteArray& from, const QByteArray& to, unsigned flags) {
    if (flags != 0 && noExchange.load()) {
        return EINVAL;
    }
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags) == 0 ? 0
                                                                                         : errno;
}

// How a file system says that it cannot rename with those flags.
bool Refused(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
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

    const QByteArray& Path() const { return path_; }

    // Returns 0 or the errno value of the failure. Without `keepMode` the new
    // file gets the usual 0666 narrowed by the umask.
    int Create(std::optional<mode_t> keepMode) {
        // A fresh name each time: a file left by an earlier run is never
        // reused, and two writes of one target never share a file. O_EXCL
        // refuses a name that is taken (by a file, a folder, a link: a link
        // of another user's is never followed into a file of this user's),
        // so the file opened is one this call made, of this user's own.
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = QFile::encodeName(target_ + QLatin1Char('.') + RandomLettersAndDigits() +
                                      kTemporarySuffix);
            fd_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0666);
            if (fd_ < 0) {
                if (errno == EEXIST) {
                    continue;
                }
                return errno;
            }
            created_ = true;
            // Which file is ours: after the rename the name must hold it.
            struct stat info;
            if (::fstat(fd_, &info) != 0) {
                return errno;
            }
            device_ = info.st_dev;
            inode_ = info.st_ino;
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

    // From here on the temporary name is no longer ours to remove: it is
    // gone, or (after an exchange) holds what was displaced.
    void Renamed() { renamed_ = true; }

    // Whether `path` holds the very file this object wrote (lstat: a link
    // put there is not followed). After a rename or an exchange, anything
    // else there means that the temporary file was taken over.
    bool IsAt(const QByteArray& path) const {
        struct stat info;
        return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
               info.st_dev == device_ && info.st_ino == inode_;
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
    dev_t device_ = 0;
    ino_t inode_ = 0;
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

// Where a write of `fileName` puts its new file, and what stands there now.
struct Target {
    QString path;       // the name replaced
    QByteArray encoded; // the same, for the system calls
    QByteArray folder;  // its folder, flushed after the rename
    NameEntry entry;    // what stands there now
    std::optional<mode_t> keepMode;
};

// With `followOwnLinks`, a symbolic link of the user's own leads to the file
// replaced (the user linked the file elsewhere on purpose); another user's
// link is always replaced as a name, never followed. A folder, a socket or a
// device in the file's place is an error naming it: a rename cannot replace a
// folder, and the others are no place for notes. A named pipe is replaced.
Target TargetOf(const QString& fileName, bool followOwnLinks) {
    Target target;
    if (followOwnLinks) {
        target.entry = LookAtName(fileName);
    } else {
        // The name itself, whatever it is.
        struct stat info;
        target.entry.path = QFile::encodeName(fileName);
        if (::lstat(target.entry.path.constData(), &info) != 0) {
            target.entry.kind =
                errno == ENOENT ? NameEntry::Kind::Missing : NameEntry::Kind::Unknown;
            target.entry.error = errno;
        } else {
            target.entry.kind = S_ISLNK(info.st_mode)    ? NameEntry::Kind::OthersLink
                                : S_ISREG(info.st_mode)  ? NameEntry::Kind::RegularFile
                                : S_ISDIR(info.st_mode)  ? NameEntry::Kind::Folder
                                : S_ISFIFO(info.st_mode) ? NameEntry::Kind::NamedPipe
                                : S_ISSOCK(info.st_mode) ? NameEntry::Kind::Socket
                                                         : NameEntry::Kind::Device;
            target.entry.owner = info.st_uid;
            target.entry.mode = info.st_mode;
        }
    }
    target.encoded = target.entry.path;
    target.path = QFile::decodeName(target.encoded);
    target.folder = QFile::encodeName(QFileInfo(target.path).absolutePath());
    switch (target.entry.kind) {
    case NameEntry::Kind::Folder:
    case NameEntry::Kind::Socket:
    case NameEntry::Kind::Device:
    case NameEntry::Kind::Unknown:
        ThrowCannotWrite(fileName, QStringLiteral("it ") + NameEntryText(target.entry));
    case NameEntry::Kind::RegularFile:
        target.keepMode = target.entry.mode & 07777;
        // A file the user made read-only stays as it is, although the
        // rename would replace it: only the folder's permissions govern a
        // rename.
        if (::faccessat(AT_FDCWD, target.encoded.constData(), W_OK, AT_EACCESS) != 0) {
            // One of another user's, in a folder that others can write (put
            // there in the user's file's place): no choice of the user's,
            // and left in place it would stop every later save. It is
            // replaced as a name by a file of the user's own.
            if (errno != EACCES || target.entry.owner == ::geteuid()) {
                ThrowCannotWrite(fileName, errno);
            }
            *target.keepMode |= S_IRUSR | S_IWUSR;
        }
        break;
    case NameEntry::Kind::Missing:
    case NameEntry::Kind::NamedPipe:
    case NameEntry::Kind::OthersLink:
        break;
    }
    return target;
}

// What follows a rename that put the new file in place: the test seam, the
// stamp, closing the file (where some file systems report a failed
// write-back), and flushing the folder so that the rename itself is durable.
void Finish(TemporaryFile& temporary, const Target& target, const QString& fileName,
            FileStamp* written) {
    auto hook = afterRename.load();
    int error = hook ? hook() : 0;
    const int closed = temporary.StampAndClose(written);
    error = error != 0 ? error : closed;
    if (error == 0) {
        error = SyncFolder(target.folder);
    }
    if (error != 0) {
        ThrowCannotWrite(fileName, error);
    }
}

// A new file with `bytes` in it under a temporary name beside the target,
// flushed to disk.
void Prepare(TemporaryFile& temporary, const Target& target, const QString& fileName,
             QByteArrayView bytes) {
    RemoveLeftoversOnce(target.path);
    int error = temporary.Create(target.keepMode);
    if (error == 0) {
        error = temporary.WriteAll(bytes);
    }
    if (error == 0) {
        error = temporary.Sync();
    }
    if (error != 0) {
        ThrowCannotWrite(fileName, error);
    }
}

// Replaces the name (a file, a pipe, a link: never followed) by the new file.
void RenameIntoPlace(TemporaryFile& temporary, const Target& target, const QString& fileName,
                     FileStamp* written) {
    if (::rename(temporary.Path().constData(), target.encoded.constData()) != 0) {
        ThrowCannotWrite(fileName, errno);
    }
    temporary.Renamed();
    if (!temporary.IsAt(target.encoded)) {
        ThrowTakenOver(fileName);
    }
    Finish(temporary, target, fileName, written);
}

void WriteReplacing(const QString& fileName, QByteArrayView bytes, FileStamp* written,
                    bool followOwnLinks) {
    const Target target = TargetOf(fileName, followOwnLinks);
    TemporaryFile temporary(target.path);
    Prepare(temporary, target, fileName, bytes);
    RenameIntoPlace(temporary, target, fileName, written);
}

bool SameFile(const FileStamp& found, const FileStamp& expected) {
    return found.exists == expected.exists &&
           (!found.exists ||
            (found.device == expected.device && found.inode == expected.inode &&
             found.size == expected.size && found.modifiedNs == expected.modifiedNs));
}

// Reads what an exchange displaced to the temporary name, without following
// a link and without waiting on a pipe; then removes that name. Nothing is
// returned for what is not a regular file: it held no notes.
FileRead TakeDisplaced(const QByteArray& path) {
    FileRead displaced;
    displaced.outcome = FileRead::Outcome::NotAFile;
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        displaced.stamp = FileStampOf(info);
        displaced.outcome = ReadToEnd(fd, displaced.bytes) == 0 ? FileRead::Outcome::Read
                                                                : FileRead::Outcome::Unreadable;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    ::unlink(path.constData());
    return displaced;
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
    WriteReplacing(fileName, bytes, written, true);
}

void ReplaceFileName(const QString& fileName, QByteArrayView bytes, FileStamp* written) {
    WriteReplacing(fileName, bytes, written, false);
}

void WriteNewFile(const QString& fileName, QByteArrayView bytes, FileStamp* written) {
    const Target target = TargetOf(fileName, false);
    if (target.entry.kind != NameEntry::Kind::Missing) {
        ThrowCannotWrite(fileName, EEXIST);
    }
    TemporaryFile temporary(target.path);
    Prepare(temporary, target, fileName, bytes);
    // RENAME_NOREPLACE: a name taken since the look (a file, another user's
    // link) stays as it is, and nothing is written through it.
    int error = RenameWithFlags(temporary.Path(), target.encoded, RENAME_NOREPLACE);
    if (Refused(error)) {
        // A hard link is refused just as well where the name is taken, and
        // works on the file systems that cannot rename with flags.
        error = ::link(temporary.Path().constData(), target.encoded.constData()) == 0 ? 0 : errno;
        if (error == 0) {
            ::unlink(temporary.Path().constData());
        }
    }
    if (error != 0) {
        ThrowCannotWrite(fileName, error);
    }
    temporary.Renamed();
    if (!temporary.IsAt(target.encoded)) {
        ThrowTakenOver(fileName);
    }
    Finish(temporary, target, fileName, written);
}

ReplaceResult ReplaceFileIfUnchanged(const QString& fileName, QByteArrayView bytes,
                                     const FileStamp& expected) {
    ReplaceResult result;
    const Target target = TargetOf(fileName, true);
    TemporaryFile temporary(target.path);
    Prepare(temporary, target, fileName, bytes);
    const QByteArray& from = temporary.Path();
    const QByteArray& to = target.encoded;

    // Something that is not a file (a pipe, another user's link) is replaced
    // as a name; it holds nothing to merge.
    bool replaceName = false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        struct stat now;
        const bool there = ::lstat(to.constData(), &now) == 0;
        if (!there || (!expected.exists && !replaceName)) {
            // None was found before: the new file takes the name only while
            // none is there, so that a file made meanwhile (by a sync
            // service, say) is found and merged, never replaced unseen.
            const int error = RenameWithFlags(from, to, RENAME_NOREPLACE);
            if (error == 0) {
                temporary.Renamed();
                if (!temporary.IsAt(to)) {
                    ThrowTakenOver(fileName);
                }
                Finish(temporary, target, fileName, &result.written);
                result.stored = true;
                return result;
            }
            if (Refused(error)) {
                break;
            }
            if (error != EEXIST) {
                ThrowCannotWrite(fileName, error);
            }
            const FileRead found = ReadWholeFile(target.path);
            if (found.outcome == FileRead::Outcome::Read) {
                result.otherFound = true;
                result.otherBytes = found.bytes;
                result.otherStamp = found.stamp;
                return result;
            }
            if (found.outcome == FileRead::Outcome::Unreadable) {
                ThrowCannotWrite(fileName, found.reason);
            }
            replaceName = found.outcome == FileRead::Outcome::NotAFile;
            continue;
        }
        // Exchanged, not renamed: what stood under the name is not gone but
        // under the temporary name, where it is looked at before it is
        // removed. Nothing another program stored between the caller's read
        // and this moment is ever lost.
        const int error = RenameWithFlags(from, to, RENAME_EXCHANGE);
        if (error == ENOENT) {
            continue; // removed since the look: taken without a replace
        }
        if (Refused(error)) {
            break;
        }
        if (error != 0) {
            ThrowCannotWrite(fileName, error);
        }
        temporary.Renamed();
        if (!temporary.IsAt(to)) {
            // The temporary file was taken over before the exchange: what the
            // name held goes back, the other file is removed.
            if (RenameWithFlags(from, to, RENAME_EXCHANGE) == 0) {
                ::unlink(from.constData());
            }
            ThrowTakenOver(fileName);
        }
        const FileRead displaced = TakeDisplaced(from);
        if (displaced.outcome == FileRead::Outcome::Read && !SameFile(displaced.stamp, expected)) {
            result.otherFound = true;
            result.otherBytes = displaced.bytes;
            result.otherStamp = displaced.stamp;
        }
        Finish(temporary, target, fileName, &result.written);
        result.stored = true;
        return result;
    }

    // A file system that cannot exchange names (NFS, some FUSE file
    // systems): the file is looked at right before a plain rename, which
    // leaves a moment in which another program's store is replaced unseen.
    const FileRead now = ReadWholeFile(target.path);
    if (now.outcome == FileRead::Outcome::Unreadable) {
        ThrowCannotWrite(fileName, now.reason);
    }
    const bool there = now.outcome == FileRead::Outcome::Read;
    if (there && !SameFile(now.stamp, expected)) {
        result.otherFound = true;
        result.otherBytes = now.bytes;
        result.otherStamp = now.stamp;
        return result;
    }
    RenameIntoPlace(temporary, target, fileName, &result.written);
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
void SetNoExchange(bool refused) {
    noExchange.store(refused);
}
} // namespace AtomicFileSeam
