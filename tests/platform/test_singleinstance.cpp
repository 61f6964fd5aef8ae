// One running copy per folder on each machine: the lock and the hand-over of
// a later start's request over the local socket, both in the user's runtime
// folder; files that another machine or an older version left in the data
// folder, which never stop a start; a lock that its holder's end lets go; a
// holder that does not answer; the --quit path that makes nothing; and the
// runtime folder, which is only ever one of the user's own. The later start
// runs on a thread of its own here, while the test's event loop serves as the
// running copy's.

#include "privatefolder.h"
#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Outcome {
    TInstanceLock::Claim claim;
    QString text;
};

// A later start on `folder`, off the event loop that the running copy needs.
std::future<Outcome> StartLater(const QString& folder, const QString& runtime,
                                const QString& request, int patienceMs = 10000,
                                bool handOverOnly = false) {
    return std::async(std::launch::async, [=] {
        TInstanceLock later(folder, runtime);
        Outcome outcome;
        outcome.claim = handOverOnly ? later.HandOverOnly(request, &outcome.text, patienceMs)
                                     : later.TakeOrHandOver(request, &outcome.text, patienceMs);
        return outcome;
    });
}

Outcome Wait(std::future<Outcome>& future) {
    while (future.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return future.get();
}

qint64 DeadProcessId() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForStarted();
    qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

// A data folder and a runtime folder of this user (mode 700, as the program
// makes it).
struct Folders {
    QTemporaryDir data, base;
    QString runtime;
    Folders() {
        runtime = base.filePath("run");
        QDir().mkdir(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

// Sets an environment variable for the test's span, or unsets it (null).
class Environment {
public:
    Environment(const char* name, const QByteArray& value) : name_(name) {
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Environment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    QByteArray old_;
};
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void laterStartHandsItsRequestOver() {
        Folders f;
        TInstanceLock running(f.data.path(), f.runtime);
        QString text;
        QCOMPARE(running.TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        // Nothing in the data folder, which may be shared with other machines.
        QCOMPARE(QDir(f.data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(running.LockFileName().startsWith(f.runtime + "/"));
        QStringList received;
        running.OnRequest = [&](const QString& request) {
            received << request;
            return request == "new" ? QString("ok") : QString("unknown");
        };
        QVERIFY(running.Listen(&text));

        auto later = StartLater(f.data.path(), f.runtime, "new");
        Outcome outcome = Wait(later);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::HandedOver);
        QCOMPARE(outcome.text, QString("ok"));
        QCOMPARE(received, QStringList{"new"});

        auto odd = StartLater(f.data.path(), f.runtime, "frobnicate");
        outcome = Wait(odd);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::HandedOver);
        QCOMPARE(outcome.text, QString("unknown"));

        // --quit reaches it the same way.
        auto quit = StartLater(f.data.path(), f.runtime, "quit", 10000, true);
        outcome = Wait(quit);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::HandedOver);
        QCOMPARE(received.last(), QString("quit"));
    }

    // Two copies started at once: the later one waits until the first listens.
    void laterStartWaitsForACopyStillStarting() {
        Folders f;
        TInstanceLock running(f.data.path(), f.runtime);
        QString text;
        QCOMPARE(running.TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        running.OnRequest = [](const QString&) { return QString("ok"); };
        auto later = StartLater(f.data.path(), f.runtime, "start");
        QTest::qWait(400);
        QVERIFY(later.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
        QVERIFY(running.Listen(&text));
        Outcome outcome = Wait(later);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::HandedOver);
    }

    void holderThatDoesNotAnswer() {
        Folders f;
        TInstanceLock running(f.data.path(), f.runtime);
        QString text;
        QCOMPARE(running.TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        auto later = StartLater(f.data.path(), f.runtime, "start", 300);
        Outcome outcome = Wait(later);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::Failed);
        QVERIFY2(outcome.text.contains(QString("process %1").arg(::getpid())),
                 qPrintable(outcome.text));
        QVERIFY2(outcome.text.contains(running.LockFileName()), qPrintable(outcome.text));
    }

    // The lock is the kernel's: another program that holds it keeps a start
    // out, and the lock goes with that program however it ends (kill -9).
    void lockGoesWithItsHolder() {
        Folders f;
        TInstanceLock probe(f.data.path(), f.runtime);
        // One process that takes the lock and then sleeps, holding it.
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start("bash", {"-c", "exec 9>>\"$0\" && flock 9 && echo held && exec sleep 60",
                              probe.LockFileName()});
        QVERIFY(holder.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return holder.canReadLine(); }, 20000));
        QString text;
        TInstanceLock later(f.data.path(), f.runtime);
        QCOMPARE(later.TakeOrHandOver("start", &text, 300), TInstanceLock::Claim::Failed);
        ::kill(pid_t(holder.processId()), SIGKILL);
        QVERIFY(holder.waitForFinished());
        QCOMPARE(later.TakeOrHandOver("start", &text, 300), TInstanceLock::Claim::First);
        QVERIFY2(later.Listen(&text), qPrintable(text));
    }

    // What a sync service carries over from another machine, an older version
    // leaves in the data folder, or a crash leaves in the runtime folder: the
    // start takes the lock at once.
    void leftoversNeverStopAStart_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        // QLockFile's layout: process id, program, host name.
        QTest::newRow("the data folder's lock of a copy on another machine")
            << "data:wrenpad.lock"
            << QByteArray::number(qint64(::getpid())) + "\nwrenpad\nlaptop\n";
        QTest::newRow("the data folder's lock of an older version on this machine")
            << "data:wrenpad.lock" << QByteArray::number(qint64(::getpid())) + "\nwrenpad\n\n";
        QTest::newRow("the lock of a copy that was killed")
            << "lock:" << QByteArray::number(DeadProcessId()) + "\n";
        QTest::newRow("the socket of a copy that was killed") << "socket:" << QByteArray();
    }
    void leftoversNeverStopAStart() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        Folders f;
        TInstanceLock next(f.data.path(), f.runtime);
        const QString where = file.section(':', 0, 0), name = file.section(':', 1);
        const QString path = where == "data"   ? QDir(f.data.path()).filePath(name)
                             : where == "lock" ? next.LockFileName()
                                               : next.SocketName();
        QFile leftover(path);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write(content);
        leftover.close();

        QString text;
        QCOMPARE(next.TakeOrHandOver("start", &text, 0), TInstanceLock::Claim::First);
        QVERIFY2(next.Listen(&text), qPrintable(text));
        if (where == "data")
            QCOMPARE(QFile(path).size(), content.size()); // never touched
    }

    // Copies on two machines that share a data folder (a sync service, a
    // network home) each have their own runtime folder: both run.
    void oneFolderOnTwoMachines() {
        QTemporaryDir data;
        Folders here, there;
        TInstanceLock first(data.path(), here.runtime), second(data.path(), there.runtime);
        QString text;
        QCOMPARE(first.TakeOrHandOver("start", &text, 0), TInstanceLock::Claim::First);
        QCOMPARE(second.TakeOrHandOver("start", &text, 0), TInstanceLock::Claim::First);
        QVERIFY(first.Listen(&text));
        QVERIFY(second.Listen(&text));
    }

    void foldersApartRunSideBySide() {
        QTemporaryDir one, two;
        Folders f;
        TInstanceLock first(one.path(), f.runtime), second(two.path(), f.runtime);
        QString text;
        QCOMPARE(first.TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        QCOMPARE(second.TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        QVERIFY(first.SocketName() != second.SocketName());
        QVERIFY(first.Listen(&text));
        QVERIFY(second.Listen(&text));
    }

    // The same folder by another path: one lock, one socket.
    void sameFolderByALink() {
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkdir("real"));
        QVERIFY(QFile::link(base.filePath("real"), base.filePath("link")));
        TInstanceLock byReal(base.filePath("real"), "/run"), byLink(base.filePath("link"), "/run");
        QCOMPARE(byReal.SocketName(), byLink.SocketName());
        QCOMPARE(byReal.LockFileName(), byLink.LockFileName());
    }

    void runtimeFolderWithoutRoomForALock() {
        QTemporaryDir data;
        // A folder of the kernel's: no file can be made there, not even by root.
        TInstanceLock lock(data.path(), QStringLiteral("/proc/self"));
        QString text;
        QCOMPARE(lock.TakeOrHandOver("start", &text), TInstanceLock::Claim::NoLock);
        QVERIFY2(text.contains(lock.LockFileName()), qPrintable(text));
    }

    // --quit with no copy running: nothing is made, and the lock is free after.
    void handOverOnlyMakesNothing() {
        Folders f;
        auto none = StartLater(f.data.path(), f.runtime, "quit", 10000, true);
        QCOMPARE(Wait(none).claim, TInstanceLock::Claim::NoneRunning);
        QCOMPARE(QDir(f.runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        // A lock file whose copy has ended: still nobody, and still free.
        {
            TInstanceLock ended(f.data.path(), f.runtime);
            QString text;
            QCOMPARE(ended.TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        }
        auto after = StartLater(f.data.path(), f.runtime, "quit", 10000, true);
        QCOMPARE(Wait(after).claim, TInstanceLock::Claim::NoneRunning);
        TInstanceLock next(f.data.path(), f.runtime);
        QString text;
        QCOMPARE(next.TakeOrHandOver("start", &text, 0), TInstanceLock::Claim::First);
    }

    // After the running copy stops listening (its exit), a later start takes
    // the lock as soon as the running copy lets it go.
    void laterStartTakesTheLockOnceTheRunningCopyHasEnded() {
        Folders f;
        auto running = std::make_unique<TInstanceLock>(f.data.path(), f.runtime);
        QString text;
        QCOMPARE(running->TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        QVERIFY(running->Listen(&text));
        running->StopListening();
        auto later = StartLater(f.data.path(), f.runtime, "start");
        QTest::qWait(300);
        running.reset();
        Outcome outcome = Wait(later);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::First);
    }

    // The runtime folder: the session's when it is the user's own, else one
    // in the temporary folder, made with mode 700; one that someone else made
    // first, a link, or one open to others is never used.
    void runtimeFolder_data() {
        QTest::addColumn<QString>("xdg");      // "private", "open", "unset"
        QTest::addColumn<QString>("squatted"); // what stands at the temporary folder's name
        QTest::addColumn<QString>("place");    // "xdg" or "tmp"
        QTest::addColumn<QString>("problem");
        QTest::newRow("the session's") << "private"
                                       << ""
                                       << "xdg"
                                       << "";
        QTest::newRow("no session folder") << "unset"
                                           << ""
                                           << "tmp"
                                           << "";
        QTest::newRow("a session folder open to others") << "open"
                                                         << ""
                                                         << "tmp"
                                                         << "";
        QTest::newRow("a folder of the user's own, open to others")
            << "unset"
            << "open folder"
            << "tmp"
            << "is open to other users (mode 0777)";
        QTest::newRow("a symbolic link to a folder of the user's own") << "unset"
                                                                       << "link"
                                                                       << "tmp"
                                                                       << "is a symbolic link";
        QTest::newRow("a file") << "unset"
                                << "file"
                                << "tmp"
                                << "is not a folder";
        QTest::newRow("another user's folder") << "unset"
                                               << "another user's folder"
                                               << "tmp"
                                               << "belongs to user 65534";
    }
    void runtimeFolder() {
        QFETCH(QString, xdg);
        QFETCH(QString, squatted);
        QFETCH(QString, place);
        QFETCH(QString, problem);
        QTemporaryDir base;
        const QString session = base.filePath("session"), temp = base.filePath("tmp");
        QVERIFY(QDir().mkdir(session) && QDir().mkdir(temp));
        ::chmod(QFile::encodeName(session).constData(), xdg == "open" ? 0755 : 0700);
        ::chmod(QFile::encodeName(temp).constData(), 01777);
        Environment runtimeDir("XDG_RUNTIME_DIR",
                               xdg == "unset" ? QByteArray() : QFile::encodeName(session));
        Environment tmpDir("TMPDIR", QFile::encodeName(temp));
        Environment cacheHome("XDG_CACHE_HOME", QFile::encodeName(base.filePath("cache")));
        const QString expected =
            place == "xdg" ? session + "/wrenpad" : temp + QString("/wrenpad-%1").arg(::geteuid());
        const QString fallback =
            base.filePath("cache/wrenpad/run-") + QSysInfo::machineHostName().replace('/', '_');
        if (squatted == "open folder") {
            QVERIFY(QDir().mkdir(expected));
            ::chmod(QFile::encodeName(expected).constData(), 0777);
        } else if (squatted == "link") {
            QVERIFY(QDir().mkdir(base.filePath("mine")));
            ::chmod(QFile::encodeName(base.filePath("mine")).constData(), 0700);
            QVERIFY(QFile::link(base.filePath("mine"), expected));
        } else if (squatted == "file") {
            QFile file(expected);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (squatted == "another user's folder") {
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QVERIFY(QDir().mkdir(expected));
            QCOMPARE(::chown(QFile::encodeName(expected).constData(), 65534, 65534), 0);
            ::chmod(QFile::encodeName(expected).constData(), 0700);
        }

        // --quit makes nothing.
        RuntimeFolder looked = OpenRuntimeFolder(false);
        QCOMPARE(looked.path, problem.isEmpty() ? expected : fallback);
        if (squatted.isEmpty()) {
            QVERIFY(!looked.exists);
            QVERIFY(looked.problem.isEmpty());
            QVERIFY(!QFileInfo::exists(expected));
        }
        QVERIFY(!QFileInfo::exists(fallback));

        // A name that is taken is passed over for the folder in the user's
        // own cache, which a later start (--quit) then finds too.
        RuntimeFolder folder = OpenRuntimeFolder(true);
        QVERIFY2(folder.problem.isEmpty(), qPrintable(folder.problem));
        QCOMPARE(folder.path, problem.isEmpty() ? expected : fallback);
        if (problem.isEmpty()) {
            QVERIFY(folder.passedOver.isEmpty());
        } else {
            QCOMPARE(folder.passedOver, expected);
            QVERIFY2(folder.passedOverProblem.startsWith(problem),
                     qPrintable(folder.passedOverProblem));
            const RuntimeFolder later = OpenRuntimeFolder(false);
            QCOMPARE(later.path, fallback);
            QVERIFY(later.exists && later.problem.isEmpty());
        }
        QVERIFY(folder.exists);
        const FolderFacts facts = LookAtFolder(folder.path);
        QVERIFY(facts.folder && !facts.symbolicLink);
        QCOMPARE(facts.mode, 0700u);
        QCOMPARE(facts.owner, unsigned(::geteuid()));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
