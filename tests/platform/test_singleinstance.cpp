// One running copy per folder: the lock file, the hand-over of a later start's
// request over the local socket, a stale lock or socket left by a crash, and a
// holder that does not answer. The later start runs on a thread of its own
// here, while the test's event loop serves as the running copy's.

#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <future>
#include <unistd.h>

namespace {
struct Outcome {
    TInstanceLock::Claim claim;
    QString text;
};

// A later start on `folder`, off the event loop that the running copy needs.
std::future<Outcome> StartLater(const QString& folder, const QString& request,
                                int patienceMs = 10000) {
    return std::async(std::launch::async, [=] {
        TInstanceLock later(folder);
        Outcome outcome;
        outcome.claim = later.TakeOrHandOver(request, &outcome.text, patienceMs);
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
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void laterStartHandsItsRequestOver() {
        QTemporaryDir folder;
        TInstanceLock running(folder.path());
        QString text;
        QCOMPARE(running.TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        QVERIFY(QFile::exists(folder.filePath("wrenpad.lock")));
        QStringList received;
        running.OnRequest = [&](const QString& request) {
            received << request;
            return request == "new" ? QString("ok") : QString("unknown");
        };
        QVERIFY(running.Listen(&text));
        // A lock held for an hour is still held: its age does not make it stale.
        QFile lockFile(folder.filePath("wrenpad.lock"));
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        lockFile.close();

        auto later = StartLater(folder.path(), "new");
        Outcome outcome = Wait(later);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::HandedOver);
        QCOMPARE(outcome.text, QString("ok"));
        QCOMPARE(received, QStringList{"new"});

        auto odd = StartLater(folder.path(), "frobnicate");
        outcome = Wait(odd);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::HandedOver);
        QCOMPARE(outcome.text, QString("unknown"));
    }

    // Two copies started at once: the later one waits until the first listens.
    void laterStartWaitsForACopyStillStarting() {
        QTemporaryDir folder;
        TInstanceLock running(folder.path());
        QString text;
        QCOMPARE(running.TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        running.OnRequest = [](const QString&) { return QString("ok"); };
        auto later = StartLater(folder.path(), "start");
        QTest::qWait(400);
        QVERIFY(later.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
        QVERIFY(running.Listen(&text));
        Outcome outcome = Wait(later);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::HandedOver);
    }

    void holderThatDoesNotAnswer() {
        QTemporaryDir folder;
        TInstanceLock running(folder.path());
        QString text;
        QCOMPARE(running.TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        auto later = StartLater(folder.path(), "start", 300);
        Outcome outcome = Wait(later);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::Failed);
        QVERIFY2(outcome.text.contains(QString("process %1").arg(::getpid())),
                 qPrintable(outcome.text));
        QVERIFY2(outcome.text.contains(folder.filePath("wrenpad.lock")), qPrintable(outcome.text));
    }

    // As after kill -9: the lock names a process that is gone, and its socket stays.
    void staleLockAndSocketAreTakenOver() {
        QTemporaryDir folder;
        TInstanceLock probe(folder.path());
        QFile lock(folder.filePath("wrenpad.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // Process id, program, host (none: this one).
        lock.write(QByteArray::number(DeadProcessId()) + "\nwrenpad\n\n");
        lock.close();
        QFile socket(probe.SocketName());
        QVERIFY(socket.open(QIODevice::WriteOnly));
        socket.close();

        TInstanceLock next(folder.path());
        QString text;
        QCOMPARE(next.TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        QVERIFY2(next.Listen(&text), qPrintable(text));
    }

    void foldersApartRunSideBySide() {
        QTemporaryDir one, two;
        TInstanceLock first(one.path()), second(two.path());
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
        TInstanceLock byReal(base.filePath("real")), byLink(base.filePath("link"));
        QCOMPARE(byReal.SocketName(), byLink.SocketName());
    }

    void folderWithoutRoomForALock() {
        // A folder of the kernel's: no file can be made there, not even by root.
        TInstanceLock lock(QStringLiteral("/proc/self"));
        QString text;
        QCOMPARE(lock.TakeOrHandOver("start", &text), TInstanceLock::Claim::NoLock);
        QVERIFY2(text.contains("/proc/self/wrenpad.lock"), qPrintable(text));
    }

    // After the running copy stops listening (its exit), a later start takes
    // the lock as soon as the running copy lets it go.
    void laterStartTakesTheLockOnceTheRunningCopyHasEnded() {
        QTemporaryDir folder;
        auto running = std::make_unique<TInstanceLock>(folder.path());
        QString text;
        QCOMPARE(running->TakeOrHandOver("start", &text), TInstanceLock::Claim::First);
        QVERIFY(running->Listen(&text));
        running->StopListening();
        auto later = StartLater(folder.path(), "start");
        QTest::qWait(300);
        running.reset();
        Outcome outcome = Wait(later);
        QCOMPARE(outcome.claim, TInstanceLock::Claim::First);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
