#include "localsocket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The address of a path; false when the path does not fit in one.
bool AddressOf(const QString& path, sockaddr_un* address) {
    const QByteArray name = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Only a peer run by this user is talked to, whatever listens or calls there.
bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Writes all of `bytes` to a connected socket; never raises SIGPIPE on a
// peer that has gone.
bool SendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

LocalAnswer AskLocal(const QString& path, const QString& request, int connectMs, int answerMs) {
    LocalAnswer answer;
    sockaddr_un address;
    if (!AddressOf(path, &address))
        return answer;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return answer;
    // A listener whose queue of callers is full keeps a blocking connect
    // waiting; the send time-out bounds that wait.
    timeval wait{connectMs / 1000, (connectMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    int connected;
    do
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (connected != 0 && errno == EINTR);
    if (connected != 0 || !PeerIsThisUser(fd) || !SendAll(fd, request.toUtf8() + '\n')) {
        ::close(fd);
        return answer;
    }
    QByteArray received;
    QDeadlineTimer deadline(answerMs);
    for (;;) {
        const int newline = received.indexOf('\n');
        if (newline >= 0) {
            answer.outcome = LocalAnswer::Outcome::Answered;
            answer.line = QString::fromUtf8(received.left(newline)).trimmed();
            break;
        }
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            // A copy that stays connected and silent is stuck.
            answer.outcome = LocalAnswer::Outcome::Silent;
            break;
        }
        char chunk[256];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A copy that closes without answering is on its way out.
            answer.outcome = LocalAnswer::Outcome::Closed;
            break;
        }
        received.append(chunk, n);
    }
    ::close(fd);
    return answer;
}

// One caller: its bytes until a line end, then the answer, then the end.
class TLocalListener::Connection : public QObject {
public:
    Connection(int fd, TLocalListener* listener)
        : QObject(listener), fd_(fd), listener_(listener),
          notifier_(new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this)) {
        connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
        // A caller that never says anything is not waited for.
        QTimer::singleShot(listener->answerWaitMs_, this, [this] { End(); });
    }
    ~Connection() override {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    void Read() {
        char chunk[256];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0)
            return End();
        received_.append(chunk, n);
        const int newline = received_.indexOf('\n');
        if (newline < 0) {
            if (received_.size() > listener_->longestRequest_)
                End();
            return;
        }
        if (newline > listener_->longestRequest_)
            return End();
        const QString request = QString::fromUtf8(received_.left(newline)).trimmed();
        // The request may end the listener, and this connection with it.
        const QPointer<Connection> alive(this);
        const QString answer =
            listener_->OnRequest ? listener_->OnRequest(request) : QStringLiteral("unknown");
        if (!alive || fd_ < 0)
            return;
        // One short line fits in the socket's buffer: the send does not wait.
        SendAll(fd_, answer.toUtf8() + '\n');
        End();
    }

public:
    // Closing tells the caller, which reads its answer first.
    void End() {
        notifier_->setEnabled(false);
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        deleteLater();
    }

    int fd_;
    TLocalListener* listener_;
    QSocketNotifier* notifier_;
    QByteArray received_;
};

TLocalListener::TLocalListener(int answerWaitMs, int longestRequest, QObject* parent)
    : QObject(parent), answerWaitMs_(answerWaitMs), longestRequest_(longestRequest) {}

TLocalListener::~TLocalListener() {
    Close();
}

bool TLocalListener::Listen(const QString& path, QString* error) {
    Close();
    sockaddr_un address;
    if (!AddressOf(path, &address)) {
        *error =
            QStringLiteral("cannot listen on \"%1\": the path is too long for a socket").arg(path);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = QStringLiteral("cannot listen on \"%1\": %2").arg(path, ErrnoText(errno));
        return false;
    }
    // What stands at the path was left by a crash: the caller holds the lock.
    // A link is removed, never followed.
    ::unlink(address.sun_path);
    // Only this user may connect: the runtime folder is the user's own
    // already, and the socket itself is closed to others too.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
        *error = QStringLiteral("cannot listen on \"%1\": %2").arg(path, ErrnoText(errno));
        ::close(fd);
        return false;
    }
    struct stat made {};
    ::stat(address.sun_path, &made);
    fd_ = fd;
    path_ = path;
    madeDevice_ = made.st_dev;
    madeInode_ = made.st_ino;
    notifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void TLocalListener::Close() {
    if (fd_ < 0)
        return;
    delete notifier_;
    notifier_ = nullptr;
    // A connection may be answering the request that ends the listener: each
    // goes once the event loop has it back.
    for (QObject* child : children())
        static_cast<Connection*>(child)->End();
    ::close(fd_);
    fd_ = -1;
    // The path goes with the listener, so that a later start finds nothing
    // listening rather than a socket that refuses it; only the socket made
    // here, never what has taken its place since.
    const QByteArray name = QFile::encodeName(path_);
    struct stat now {};
    if (::lstat(name.constData(), &now) == 0 && now.st_dev == madeDevice_ &&
        now.st_ino == madeInode_)
        ::unlink(name.constData());
    path_.clear();
}

void TLocalListener::Accept() {
    for (;;) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue; // a caller that gave up; there may be more
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors: the caller stays queued, and the
                // notifier would report it again at once, over and over.
                // Look again in a second.
                notifier_->setEnabled(false);
                QTimer::singleShot(1000, notifier_, [this] { notifier_->setEnabled(true); });
            }
            return;
        }
        if (!PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        new Connection(fd, this);
    }
}
