// The line each way over a Unix socket: callers that say nothing or too
// much are let go, the socket is the user's alone and goes with its listener
// (never another one that took its place), and a listener or a caller of
// another user is never talked to (real second user: root runs a helper as
// nobody).

#include "localsocket.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <future>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr int LongestRequest = 64;

// AskLocal off the event loop that the listener needs.
LocalAnswer Ask(const QString& path, const QByteArray& request, int answerMs = 5000) {
    auto asked = std::async(std::launch::async, [=] {
        return AskLocal(path, QString::fromUtf8(request), 1000, answerMs);
    });
    while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return asked.get();
}

// Connects, writes `bytes` as they are (no line end added), and reads until
// the listener closes: what it answered, on a thread of its own.
std::future<QByteArray> Send(const QString& path, const QByteArray& bytes) {
    return std::async(std::launch::async, [=] {
        QByteArray got;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            if (::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) < 0)
                got = "(send failed)";
            char chunk[256];
            ssize_t n;
            while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0)
                got.append(chunk, n);
        } else {
            got = "(no connection)";
        }
        ::close(fd);
        return got;
    });
}

// Answers "ok" to every request, counting them in `heard`.
void AnswerOk(TLocalListener& listener, int& heard) {
    listener.OnRequest = [&heard](const QString&) {
        ++heard;
        return QStringLiteral("ok");
    };
}

QByteArray Wait(std::future<QByteArray>& future) {
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return future.get();
}

// The system's Python, which another user may run (a user's own may live in
// a home that user cannot enter).
QString SystemPython() {
    return QStandardPaths::findExecutable("python3", {"/usr/bin", "/bin"});
}

// The user nobody, for what another user does; the test is skipped without.
bool Nobody(uid_t* uid) {
    if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty() ||
        SystemPython().isEmpty())
        return false;
    const passwd* entry = ::getpwnam("nobody");
    if (!entry)
        return false;
    *uid = entry->pw_uid;
    return true;
}

QProcess* RunAsNobody(const QString& script, const QStringList& arguments, QObject* parent) {
    auto* process = new QProcess(parent);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start("setpriv", QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                          SystemPython(), "-c", script} +
                                  arguments);
    return process;
}
} // namespace

class TestLocalSocket : public QObject {
    Q_OBJECT

private slots:
    void aRequestAndItsAnswer() {
        QTemporaryDir folder;
        const QString path = folder.filePath("s");
        TLocalListener listener(5000, LongestRequest);
        QStringList heard;
        listener.OnRequest = [&](const QString& request) {
            heard << request;
            return QStringLiteral("ok");
        };
        QString error;
        QVERIFY2(listener.Listen(path, &error), qPrintable(error));
        const LocalAnswer answer = Ask(path, "new");
        QCOMPARE(answer.outcome, LocalAnswer::Outcome::Answered);
        QCOMPARE(answer.line, QString("ok"));
        QCOMPARE(heard, QStringList{"new"});
        // Only the user may reach the socket, whatever the umask.
        struct stat made {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &made), 0);
        QVERIFY(S_ISSOCK(made.st_mode));
        QCOMPARE(made.st_mode & 0777, 0600u);
        listener.Close();
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(Ask(path, "new").outcome, LocalAnswer::Outcome::NotListening);
    }

    // Callers that do not keep to the conversation get no answer and are
    // not waited for; OnRequest never hears of them.
    void callersLetGo_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("no line end") << QByteArray("new");
        QTest::newRow("too long a line") << QByteArray(LongestRequest + 10, 'x') + '\n';
        QTest::newRow("too much without a line end") << QByteArray(4 * LongestRequest, 'x');
    }
    void callersLetGo() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        const QString path = folder.filePath("s");
        TLocalListener listener(300, LongestRequest);
        int heard = 0;
        AnswerOk(listener, heard);
        QString error;
        QVERIFY2(listener.Listen(path, &error), qPrintable(error));
        auto sent = Send(path, bytes);
        QCOMPARE(Wait(sent), QByteArray());
        QCOMPARE(heard, 0);
        // ...and the next caller is answered.
        QCOMPARE(Ask(path, "new").line, QString("ok"));
    }

    // A listener that never answers: the caller says so after its wait.
    void silentListener() {
        QTemporaryDir folder;
        const QString path = folder.filePath("s");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(fd, 4), 0);
        QCOMPARE(Ask(path, "new", 200).outcome, LocalAnswer::Outcome::Silent);
        ::close(fd);
    }

    // What a crash left at the path is replaced; a socket that has taken the
    // path since stays when the listener closes.
    void leftoversAndSuccessors() {
        QTemporaryDir folder;
        const QString path = folder.filePath("s");
        {
            QFile leftover(path);
            QVERIFY(leftover.open(QIODevice::WriteOnly));
        }
        TLocalListener first(5000, LongestRequest), second(5000, LongestRequest);
        first.OnRequest = [](const QString&) { return QStringLiteral("first"); };
        second.OnRequest = [](const QString&) { return QStringLiteral("second"); };
        QString error;
        QVERIFY2(first.Listen(path, &error), qPrintable(error));
        QCOMPARE(Ask(path, "x").line, QString("first"));
        QVERIFY2(second.Listen(path, &error), qPrintable(error));
        first.Close();
        QCOMPARE(Ask(path, "x").line, QString("second"));
    }

    // A link at the path is removed, never followed: what it points to stays.
    void linkAtThePath() {
        QTemporaryDir folder;
        const QString path = folder.filePath("s"), target = folder.filePath("target");
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        QVERIFY(QFile::link(target, path));
        TLocalListener listener(5000, LongestRequest);
        listener.OnRequest = [](const QString&) { return QStringLiteral("ok"); };
        QString error;
        QVERIFY2(listener.Listen(path, &error), qPrintable(error));
        QVERIFY(!QFileInfo(path).isSymLink());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
        QCOMPARE(Ask(path, "x").line, QString("ok"));
    }

    // A socket of another user at the path is never asked: it hears nothing.
    void listenerOfAnotherUser() {
        uid_t nobody = 0;
        if (!Nobody(&nobody))
            QSKIP("needs root, setpriv, python3 and the user nobody");
        QTemporaryDir folder;
        QVERIFY(QFile::setPermissions(folder.path(), QFile::Permissions(0x7777)));
        const QString path = folder.filePath("s");
        const char* script = R"(
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1]); s.listen(4)
print("listening", flush=True)
c, _ = s.accept(); c.settimeout(2)
try: data = c.recv(100)
except Exception: data = b""
print("heard:" + data.decode(), flush=True)
)";
        QProcess* other = RunAsNobody(QString::fromUtf8(script), {path}, this);
        QVERIFY(QTest::qWaitFor([&] { return other->canReadLine(); }, 20000));
        QCOMPARE(other->readLine().trimmed(), QByteArray("listening"));
        QCOMPARE(Ask(path, "quit").outcome, LocalAnswer::Outcome::NotListening);
        QVERIFY(other->waitForFinished(20000));
        QCOMPARE(other->readAll().trimmed(), QByteArray("heard:"));
    }

    // Another user cannot reach the listener's socket at all.
    void callerOfAnotherUser() {
        uid_t nobody = 0;
        if (!Nobody(&nobody))
            QSKIP("needs root, setpriv, python3 and the user nobody");
        QTemporaryDir folder;
        QVERIFY(QFile::setPermissions(folder.path(), QFile::Permissions(0x7777)));
        const QString path = folder.filePath("s");
        TLocalListener listener(5000, LongestRequest);
        int heard = 0;
        AnswerOk(listener, heard);
        QString error;
        QVERIFY2(listener.Listen(path, &error), qPrintable(error));
        const char* script = R"(
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
try:
    s.connect(sys.argv[1]); s.sendall(b"quit\n"); print("answer:" + s.recv(100).decode().strip())
except OSError as e:
    print("refused:" + e.__class__.__name__)
)";
        QProcess* other = RunAsNobody(QString::fromUtf8(script), {path}, this);
        QVERIFY(QTest::qWaitFor([&] { return other->state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(other->readAll().trimmed(), QByteArray("refused:PermissionError"));
        QCOMPARE(heard, 0);
    }
};

QTEST_MAIN(TestLocalSocket)
#include "test_localsocket.moc"
