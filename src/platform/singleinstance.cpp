#include "singleinstance.h"

#include "localsocket.h"
#include "runtimefolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Resolves symbolic links, so that two spellings of one folder give the same lock and socket
// names. A folder that does not exist has no canonical path, so its cleaned absolute path serves
// instead.
QString CanonicalFolder(const QString& folder) {
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return canonical;
}

namespace {
constexpr int AnswerWaitMs = 5000;
constexpr int ConnectWaitMs = 1000;
constexpr int LongestRequest = 64;
} // namespace

TInstanceLock::TInstanceLock(const QString& dataFolder, const QString& runtimeFolder) {
    const QString canonical = CanonicalFolder(dataFolder);
    const QDir runtime(runtimeFolder);
    lockFileName_ = runtime.filePath(LockFileNameFor(canonical));
    socketName_ = runtime.filePath(SocketNameFor(canonical));
}

TInstanceLock::~TInstanceLock() {
    // Done while the lock is still held: once it is free, another copy may listen under the same
    // name, and closing late could remove that copy's socket file.
    StopListening();
    if (lockFd_ >= 0) {
        // The file stays (removing it could let two later starts lock two
        // files of one name); only the process id goes.
        if (::ftruncate(lockFd_, 0) != 0) {
            // Nothing to do: the lock goes with the descriptor all the same.
        }
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

// With `make`, creates the file if needed and keeps the lock on success; without it, only probes,
// and Ours comes back only if this object already holds the lock. `text` is set on Error alone.
TInstanceLock::Holding TInstanceLock::TryLock(bool make, QString* text) {
    if (lockFd_ >= 0)
        return Holding::Ours;
    const QByteArray path = QFile::encodeName(lockFileName_);
    const int fd =
        ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT : 0), 0600);
    if (fd < 0) {
        if (!make && errno == ENOENT)
            return Holding::Nobody;
        *text = QStringLiteral("cannot create \"%1\": %2")
                    .arg(lockFileName_, QString::fromLocal8Bit(std::strerror(errno)));
        return Holding::Error;
    }
    // LOCK_NB makes a taken lock fail at once with EWOULDBLOCK instead of blocking the start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Holding::Theirs;
        *text = QStringLiteral("cannot lock \"%1\": %2")
                    .arg(lockFileName_, QString::fromLocal8Bit(std::strerror(error)));
        return Holding::Error;
    }
    if (!make) {
        // Nobody held it; closing lets it go at once.
        ::close(fd);
        return Holding::Nobody;
    }
    lockFd_ = fd;
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
        // The process id is only for messages; the lock holds without it.
    }
    return Holding::Ours;
}

// The file may still be empty when the holder has only just locked it; the text then leaves out
// the number.
QString TInstanceLock::HolderText() const {
    QFile file(lockFileName_);
    bool number = false;
    qint64 pid = 0;
    if (file.open(QIODevice::ReadOnly))
        pid = file.readLine(32).trimmed().toLongLong(&number);
    if (number && pid > 0)
        return QStringLiteral("another copy (process %1)").arg(pid);
    return QStringLiteral("another copy");
}

TInstanceLock::Claim TInstanceLock::TakeOrHandOver(const QString& request, QString* text,
                                                   int patienceMs) {
    return HandOver(request, text, patienceMs, true);
}

TInstanceLock::Claim TInstanceLock::HandOverOnly(const QString& request, QString* text,
                                                 int patienceMs) {
    return HandOver(request, text, patienceMs, false);
}

TInstanceLock::Claim TInstanceLock::HandOver(const QString& request, QString* text, int patienceMs,
                                             bool make) {
    QDeadlineTimer deadline(patienceMs);
    for (;;) {
        switch (TryLock(make, text)) {
        case Holding::Ours:
            return Claim::First;
        case Holding::Nobody:
            return Claim::NoneRunning;
        case Holding::Error:
            return Claim::NoLock;
        case Holding::Theirs:
            break;
        }
        const LocalAnswer answer = AskLocal(socketName_, request, ConnectWaitMs, AnswerWaitMs);
        switch (answer.outcome) {
        case LocalAnswer::Outcome::Answered:
            *text = answer.line;
            return Claim::HandedOver;
        case LocalAnswer::Outcome::Silent:
            *text = QStringLiteral("%1 holds \"%2\" but does not answer")
                        .arg(HolderText(), lockFileName_);
            return Claim::Failed;
        case LocalAnswer::Outcome::Closed:
        case LocalAnswer::Outcome::NotListening:
            break;
        }
        if (deadline.hasExpired()) {
            *text = QStringLiteral("%1 holds \"%2\" but does not answer")
                        .arg(HolderText(), lockFileName_);
            return Claim::Failed;
        }
        // The holder may still be starting, or ending: try again shortly.
        QThread::msleep(100);
    }
}

bool TInstanceLock::Listen(QString* error) {
    if (lockFd_ < 0) {
        *error = QStringLiteral("not holding \"%1\"").arg(lockFileName_);
        return false;
    }
    StopListening();
    listener_ = new TLocalListener(AnswerWaitMs, LongestRequest);
    listener_->OnRequest = [this](const QString& request) {
        return OnRequest ? OnRequest(request) : QStringLiteral("unknown");
    };
    // Safe only while holding the lock: a socket there now was left by a crash.
    if (!listener_->Listen(socketName_, error)) {
        StopListening();
        return false;
    }
    return true;
}

void TInstanceLock::StopListening() {
    if (!listener_)
        return;
    // Closing removes the socket file; connections still open end with it.
    // (Requests are carried out from the event loop, never while answering:
    // no answer is under way here.)
    delete listener_;
    listener_ = nullptr;
}
