// The saving thread: stores run one at a time in the order given, a waiting
// store is replaced by a newer one (a job added beside them never is), the end
// waits for the store in flight, and outcomes come back to the thread that made
// the queue. Real files, written
// through the atomic writer with a slowed-down flush.

#include "atomicfile.h"
#include "savequeue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

std::atomic<int> syncDelayMs{0};
void SlowSync() {
    std::this_thread::sleep_for(std::chrono::milliseconds(syncDelayMs.load()));
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SaveQueueTest : public QObject {
    Q_OBJECT

private slots:
    void init() { AtomicFileSeam::SetBeforeSync(SlowSync); }
    void cleanup() {
        AtomicFileSeam::SetBeforeSync(nullptr);
        syncDelayMs = 0;
    }

    void latestWinsAndOrderIsKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath("data.txt");
        syncDelayMs = 20;
        std::mutex mutex;
        QList<int> stored; // in the order the saving thread stored them
        int outcomes = 0;
        SaveQueue queue([&](const QStringList& failures) {
            QVERIFY(failures.isEmpty());
            ++outcomes;
        });
        // A new state every 5 ms; a store takes 20 ms or more.
        for (int generation = 1; generation <= 50; ++generation) {
            queue.Submit([&, generation] {
                WriteFileAtomically(path, QByteArray::number(generation));
                std::lock_guard lock(mutex);
                stored << generation;
                return QStringList();
            });
            QTest::qWait(5);
        }
        auto storedSoFar = [&] {
            std::lock_guard lock(mutex);
            return stored;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!storedSoFar().isEmpty() && storedSoFar().last() == 50, 10000);
        QCOMPARE(Read(path), QByteArray("50"));
        QTRY_COMPARE(outcomes, int(storedSoFar().size()));
        std::lock_guard lock(mutex);
        // Waiting states were replaced: fewer stores than states, each newer
        // than the one before, the last state last.
        QVERIFY2(stored.size() >= 2 && stored.size() < 50,
                 qPrintable(QString::number(stored.size())));
        for (int i = 1; i < stored.size(); ++i)
            QVERIFY(stored[i - 1] < stored[i]);
        QCOMPARE(stored.last(), 50);
    }

    void stopWaitsForTheStoreInFlightAndDropsTheWaitingOne() {
        QTemporaryDir dir;
        const QString path = dir.filePath("data.txt");
        syncDelayMs = 300;
        std::atomic<bool> started{false};
        int outcomes = 0;
        SaveQueue queue([&](const QStringList&) { ++outcomes; });
        queue.Submit([&] {
            started = true;
            WriteFileAtomically(path, "in flight");
            return QStringList();
        });
        QTRY_VERIFY(started.load());
        queue.Submit([&] {
            WriteFileAtomically(path, "waiting");
            return QStringList();
        });
        queue.Stop();
        QCOMPARE(Read(path), QByteArray("in flight"));
        queue.Submit([&] {
            WriteFileAtomically(path, "after the end");
            return QStringList();
        });
        QTest::qWait(100);
        QCOMPARE(Read(path), QByteArray("in flight"));
        QCOMPARE(outcomes, 0); // an outcome after the end is not told
    }

    // A file made once (the palette) is no state that a newer store holds: it
    // is written on the saving thread, before the store that waits, and its
    // outcome goes to its own callback, not to the stores'.
    void anAddedJobIsNeverDroppedAndToldApart() {
        std::atomic<bool> started{false};
        std::atomic<bool> gate{false};
        std::mutex mutex;
        QStringList ran; // in the order the saving thread ran them
        auto record = [&](const char* name) {
            std::lock_guard lock(mutex);
            ran << QString::fromLatin1(name);
        };
        int storesTold = 0;
        QStringList addedTold;
        QThread* addedRanOn = nullptr;
        SaveQueue queue([&](const QStringList& failures) {
            QVERIFY(failures.isEmpty());
            ++storesTold;
        });
        queue.Submit([&] {
            started = true;
            QDeadlineTimer deadline(10000);
            while (!gate && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            record("in flight");
            return QStringList();
        });
        QTRY_VERIFY(started.load());
        queue.Submit([&] {
            record("replaced");
            return QStringList();
        });
        queue.Add(
            [&] {
                addedRanOn = QThread::currentThread();
                record("added");
                return QStringList{"the palette failed"};
            },
            [&](const QStringList& failures) { addedTold = failures; });
        queue.Submit([&] {
            record("latest");
            return QStringList();
        });
        gate = true;
        QTRY_COMPARE(storesTold, 2);
        QTRY_COMPARE(addedTold, QStringList{"the palette failed"});
        std::lock_guard lock(mutex);
        QCOMPARE(ran, (QStringList{"in flight", "added", "latest"}));
        QVERIFY(addedRanOn != QThread::currentThread());
    }

    void outcomesReachTheMakingThread_data() {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QStringList>("failures");
        QTest::newRow("failures returned") << false << QStringList{"a failed", "b failed"};
        QTest::newRow("an error thrown") << true << QStringList{"thrown"};
    }
    void outcomesReachTheMakingThread() {
        QFETCH(bool, throws);
        QFETCH(QStringList, failures);
        QThread* toldOn = nullptr;
        QStringList told;
        SaveQueue queue([&](const QStringList& outcome) {
            toldOn = QThread::currentThread();
            told = outcome;
        });
        queue.Submit([&] {
            if (throws)
                throw std::runtime_error("thrown");
            return failures;
        });
        QTRY_VERIFY(toldOn != nullptr);
        QCOMPARE(toldOn, QThread::currentThread());
        QCOMPARE(told, failures);
    }
};

QTEST_GUILESS_MAIN(SaveQueueTest)
#include "tst_savequeue.moc"
