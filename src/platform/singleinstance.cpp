#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int AnswerWaitMs = 5000;
constexpr qint64 LongestRequest = 64;

QString SocketFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

// Short enough for a socket path however deep the folder lies.
QString SocketNameFor(const QString& folder) {
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QByteArray digest =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(SocketFolder())
        .filePath(QStringLiteral("wrenpad-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest)));
}

QString HolderText(const QLockFile& lock) {
    qint64 pid = 0;
    QString host, application;
    if (lock.getLockInfo(&pid, &host, &application))
        return QStringLiteral("another copy (process %1)").arg(pid);
    return QStringLiteral("another copy");
}

// The socket's folder may be one that every user can write to (the temporary
// folder, where there is no XDG_RUNTIME_DIR): only a copy run by this user is
// asked, never whatever another user left listening under the same name.
bool ServedByThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == ::getuid();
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

TInstanceLock::TInstanceLock(const QString& folder)
    : lockFileName_(QDir(folder).filePath(QStringLiteral("wrenpad.lock"))),
      socketName_(SocketNameFor(folder)), lock_(lockFileName_) {
    // Never stale by age: the lock is held for the whole run. A lock whose
    // process has gone is stale all the same.
    lock_.setStaleLockTime(0);
}

TInstanceLock::~TInstanceLock() {
    StopListening();
}

TInstanceLock::Claim TInstanceLock::TakeOrHandOver(const QString& request, QString* text,
                                                   int patienceMs) {
    QDeadlineTimer deadline(patienceMs);
    for (;;) {
        if (lock_.tryLock(0))
            return Claim::First;
        if (lock_.error() != QLockFile::LockFailedError) {
            *text =
                lock_.error() == QLockFile::PermissionError
                    ? QStringLiteral("cannot create \"%1\": permission denied").arg(lockFileName_)
                    : QStringLiteral("cannot create \"%1\"").arg(lockFileName_);
            return Claim::NoLock;
        }
        switch (Deliver(socketName_, request, text)) {
        case Delivery::Answered:
            return Claim::HandedOver;
        case Delivery::Silent:
            *text = QStringLiteral("%1 holds \"%2\" but does not answer")
                        .arg(HolderText(lock_), lockFileName_);
            return Claim::Failed;
        case Delivery::Closed:
        case Delivery::NotListening:
            break;
        }
        if (deadline.hasExpired()) {
            *text = QStringLiteral("%1 holds \"%2\" but does not answer")
                        .arg(HolderText(lock_), lockFileName_);
            return Claim::Failed;
        }
        // The holder may still be starting, or ending: try again shortly.
        QThread::msleep(100);
    }
}

bool TInstanceLock::Listen(QString* error) {
    if (!lock_.isLocked()) {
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
