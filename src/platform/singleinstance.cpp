#include "singleinstance.h"

#include "runtimefolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

QString CanonicalFolder(const QString& folder) {
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return canonical;
}

namespace {
constexpr int AnswerWaitMs = 5000;
constexpr qint64 LongestRequest = 64;

// Only a copy run by this user is asked, never whatever else listens under
// the name.
bool ServedByThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == ::geteuid();
}

enum class Delivery { Answered, Closed, Silent, NotListening };

Delivery Deliver(const QString& socketName, const QString& request, QString* answer) {
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(1000) || !ServedByThisUser(socket))
        return Delivery::NotListening;
    socket.write(request.toUtf8() + '\n');
    socket.flush();
    QDeadlineTimer deadline(AnswerWaitMs);
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
           !deadline.hasExpired())
        socket.waitForReadyRead(int(deadline.remainingTime()));
    if (socket.canReadLine()) {
        *answer = QString::fromUtf8(socket.readLine()).trimmed();
        return Delivery::Answered;
    }
    // A copy that closes without answering is on its way out; one that stays
    // connected and silent is stuck.
    return socket.state() == QLocalSocket::ConnectedState ? Delivery::Silent : Delivery::Closed;
}
} // namespace

TInstanceLock::TInstanceLock(const QString& dataFolder, const QString& runtimeFolder) {
    const QString canonical = CanonicalFolder(dataFolder);
    const QDir runtime(runtimeFolder);
    lockFileName_ = runtime.filePath(LockFileNameFor(canonical));
    socketName_ = runtime.filePath(SocketNameFor(canonical));
}

TInstanceLock::~TInstanceLock() {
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
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
        switch (Deliver(socketName_, request, text)) {
        case Delivery::Answered:
            return Claim::HandedOver;
        case Delivery::Silent:
            *text = QStringLiteral("%1 holds \"%2\" but does not answer")
                        .arg(HolderText(), lockFileName_);
            return Claim::Failed;
        case Delivery::Closed:
        case Delivery::NotListening:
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
    server_ = new QLocalServer();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Safe only while holding the lock: a socket there now was left by a crash.
    QLocalServer::removeServer(socketName_);
    if (!server_->listen(socketName_)) {
        *error =
            QStringLiteral("cannot listen on \"%1\": %2").arg(socketName_, server_->errorString());
        StopListening();
        return false;
    }
    QObject::connect(server_, &QLocalServer::newConnection, server_, [this] { Accept(); });
    return true;
}

void TInstanceLock::StopListening() {
    if (!server_)
        return;
    // Closing removes the socket file; connections still open end with it.
    server_->close();
    delete server_;
    server_ = nullptr;
}

void TInstanceLock::Accept() {
    while (QLocalSocket* connection = server_->nextPendingConnection()) {
        connection->setParent(server_);
        QObject::connect(connection, &QLocalSocket::disconnected, connection,
                         &QObject::deleteLater);
        QObject::connect(connection, &QLocalSocket::readyRead, connection,
                         [this, connection] { Answer(connection); });
        // A caller that never says anything is not waited for.
        QTimer::singleShot(AnswerWaitMs, connection, [connection] { connection->abort(); });
        if (connection->canReadLine())
            Answer(connection);
    }
}

void TInstanceLock::Answer(QLocalSocket* connection) {
    if (!connection->canReadLine()) {
        if (connection->bytesAvailable() > LongestRequest)
            connection->abort();
        return;
    }
    QString request = QString::fromUtf8(connection->readLine(LongestRequest + 1)).trimmed();
    QString answer = OnRequest ? OnRequest(request) : QStringLiteral("unknown");
    connection->write(answer.toUtf8() + '\n');
    connection->disconnectFromServer();
}
