// When the notes are saved as the user goes: the short quiet period after a
// burst, a drag saved once at its end, the cap on a burst that never pauses,
// nothing running while idle, failures reported once, and the end of the run.
// The rules take the time as a number and act through the functions they are
// given; here those functions record what the rules asked for, and a fake
// clock (a plain number) drives them: timing itself is the platform timer's job
// and is tested with the program.

#include "saveschedule.h"

#include <QtTest>
#include <optional>

namespace {

// What the rules asked for, and a clock that moves only when told.
struct Recorder {
    int64_t now = 0;
    std::optional<int64_t> timerDue; // when the single shot would fire
    int saves = 0;
    QStringList reports;
    std::function<void()> duringReport; // runs inside a report, as a nested loop would

    SaveSchedule schedule{SaveSchedule::Seams{
        [this](int delayMs) { timerDue = now + delayMs; },
        [this] { timerDue.reset(); },
        [this] { ++saves; },
        [this](const QString& message) {
            reports << message;
            if (duringReport)
                std::exchange(duringReport, nullptr)();
        },
    }};

    // Moves the clock to `until`, firing the single shot when it is due.
    void RunUntil(int64_t until) {
        while (timerDue && *timerDue <= until) {
            now = *timerDue;
            timerDue.reset();
            schedule.TimerFired();
        }
        now = until;
    }
    void ChangeAt(int64_t at) {
        RunUntil(at);
        schedule.Changed(now);
    }
    void StepAt(int64_t at) {
        RunUntil(at);
        schedule.Changing(now);
    }
};

constexpr int Quiet = SaveSchedule::QuietMs;
constexpr int Unfinished = SaveSchedule::UnfinishedQuietMs;

// A step every 20 ms from `from` to `to`, as the moves of a drag come.
QList<int> Steps(int from, int to) {
    QList<int> steps;
    for (int at = from; at <= to; at += 20)
        steps << at;
    return steps;
}

} // namespace

class TestSaveSchedule : public QObject {
    Q_OBJECT

private slots:
    void burstIsSavedOnceAfterItsLastChange_data() {
        QTest::addColumn<QList<int>>("changes"); // ms
        QTest::addColumn<int>("savedAt");
        QTest::newRow("one change") << QList<int>{0} << Quiet;
        QTest::newRow("three quick changes")
            << QList<int>{0, Quiet / 3, 2 * Quiet / 3} << 2 * Quiet / 3 + Quiet;
        QTest::newRow("changes every 20 ms for 780 ms") << Steps(0, 780) << 780 + Quiet;
        QTest::newRow("changes just under the quiet period apart")
            << QList<int>{0, Quiet - 10, 2 * Quiet - 20} << 3 * Quiet - 20;
    }
    void burstIsSavedOnceAfterItsLastChange() {
        QFETCH(QList<int>, changes);
        QFETCH(int, savedAt);
        Recorder r;
        for (int at : changes)
            r.ChangeAt(at);
        r.RunUntil(savedAt - 1);
        QCOMPARE(r.saves, 0);
        QVERIFY(r.schedule.Pending());
        r.RunUntil(savedAt);
        QCOMPARE(r.saves, 1);
        QVERIFY(!r.schedule.Pending());
        // Idle from here: no timer waits, nothing more is saved.
        QVERIFY(!r.timerDue);
        r.RunUntil(60000);
        QCOMPARE(r.saves, 1);
    }

    // A drag's steps are a change going on: its end is saved, once, however
    // the hand pauses on the way; a drag whose end is never told is saved all
    // the same.
    void dragIsSavedOnceAtItsEnd_data() {
        QTest::addColumn<QList<int>>("steps"); // ms
        QTest::addColumn<int>("end");          // the release; -1 when it never comes
        QTest::addColumn<int>("savedAt");
        QTest::newRow("a quick drag") << Steps(0, 400) << 420 << 420 + Quiet;
        QTest::newRow("a pause longer than the quiet period on the way")
            << Steps(0, 200) + Steps(200 + Unfinished - 100, 1500) << 1510 << 1510 + Quiet;
        QTest::newRow("the release never told") << Steps(0, 400) << -1 << 400 + Unfinished;
    }
    void dragIsSavedOnceAtItsEnd() {
        QFETCH(QList<int>, steps);
        QFETCH(int, end);
        QFETCH(int, savedAt);
        Recorder r;
        for (int at : steps)
            r.StepAt(at);
        if (end >= 0)
            r.ChangeAt(end);
        r.RunUntil(savedAt - 1);
        QCOMPARE(r.saves, 0);
        r.RunUntil(savedAt);
        QCOMPARE(r.saves, 1);
        r.RunUntil(60000);
        QCOMPARE(r.saves, 1);
    }

    // A change that keeps on coming is on the disk at most five seconds after
    // its first unsaved step, whether its steps are finished changes or the
    // moves of one long drag.
    void endlessBurstIsSavedEveryFiveSeconds_data() {
        QTest::addColumn<bool>("drag");
        QTest::newRow("changes") << false;
        QTest::newRow("steps of a drag") << true;
    }
    void endlessBurstIsSavedEveryFiveSeconds() {
        QFETCH(bool, drag);
        Recorder r;
        QList<int64_t> savedAt;
        int seen = 0;
        // A change every 100 ms for 12 s.
        for (int64_t at = 0; at <= 12000; at += 100) {
            drag ? r.StepAt(at) : r.ChangeAt(at);
            if (r.saves != seen) {
                seen = r.saves;
                savedAt << r.now;
            }
        }
        QCOMPARE(savedAt, (QList<int64_t>{5000, 10000}));
        r.RunUntil(20000);
        QCOMPARE(r.saves, 3); // the last change, after its quiet period
    }

    void changeAfterASaveStartsAFreshWait() {
        Recorder r;
        r.ChangeAt(0);
        r.RunUntil(Quiet);
        QCOMPARE(r.saves, 1);
        r.ChangeAt(30000);
        QCOMPARE(*r.timerDue, 30000 + Quiet);
        r.RunUntil(30000 + Quiet);
        QCOMPARE(r.saves, 2);
    }

    void staleShotSavesNothing() {
        Recorder r;
        r.schedule.TimerFired();
        QCOMPARE(r.saves, 0);
    }

    void failureIsReportedOnceUntilASaveSucceeds() {
        Recorder r;
        const QString readOnly = "Cannot write file \"/n/data.txt\": Permission denied";
        const QString full = "Cannot write file \"/n/data.txt\": No space left on device";
        r.schedule.Saved({readOnly});
        QCOMPARE(r.reports, QStringList{readOnly});
        r.schedule.Saved({readOnly});
        r.schedule.Saved({readOnly});
        QCOMPARE(r.reports.size(), 1);
        // Another kind of failure is news.
        r.schedule.Saved({full});
        QCOMPARE(r.reports, (QStringList{readOnly, full}));
        // After a success the same failure is reported again.
        r.schedule.Saved({});
        r.schedule.Saved({readOnly});
        QCOMPARE(r.reports, (QStringList{readOnly, full, readOnly}));
    }

    void failuresOfOneSaveShareOneReport() {
        Recorder r;
        r.schedule.Saved({"data failed", "settings failed"});
        QCOMPARE(r.reports, QStringList{"data failed\nsettings failed"});
        r.schedule.Saved({"settings failed"});
        QCOMPARE(r.reports.size(), 1);
    }

    void failureAfterAFailedSaveIsTriedAgainAtTheNextChange() {
        Recorder r;
        r.ChangeAt(0);
        r.RunUntil(Quiet);
        r.schedule.Saved({"data failed"});
        // No retry on its own: nothing runs until the next change.
        QVERIFY(!r.timerDue);
        r.RunUntil(10000);
        QCOMPARE(r.saves, 1);
        r.ChangeAt(10000);
        r.RunUntil(10000 + Quiet);
        QCOMPARE(r.saves, 2);
    }

    // The box runs a nested loop, in which further outcomes arrive.
    void failureDuringAReportWaitsForIt_data() {
        QTest::addColumn<QList<QStringList>>("duringBox");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("another failure") << QList<QStringList>{{"settings failed"}}
                                         << QStringList{"data failed", "settings failed"};
        QTest::newRow("the same failure")
            << QList<QStringList>{{"data failed"}} << QStringList{"data failed"};
        QTest::newRow("another failure, then a success")
            << QList<QStringList>{{"settings failed"}, {}} << QStringList{"data failed"};
    }
    void failureDuringAReportWaitsForIt() {
        QFETCH(QList<QStringList>, duringBox);
        QFETCH(QStringList, reports);
        Recorder r;
        QStringList seenInside;
        r.duringReport = [&] {
            for (const QStringList& outcome : duringBox)
                r.schedule.Saved(outcome);
            seenInside = r.reports;
        };
        r.schedule.Saved({"data failed"});
        QCOMPARE(seenInside, QStringList{"data failed"}); // no box on top of the box
        QCOMPARE(r.reports, reports);
    }

    void stopEndsEverything() {
        Recorder r;
        r.ChangeAt(0);
        QVERIFY(r.timerDue);
        r.schedule.Stop();
        QVERIFY(!r.timerDue);
        QVERIFY(!r.schedule.Pending());
        r.schedule.Changed(100);
        r.schedule.TimerFired();
        r.schedule.Saved({"late failure"});
        QVERIFY(!r.timerDue);
        QCOMPARE(r.saves, 0);
        QVERIFY(r.reports.isEmpty());
    }

    void stopDuringAReportShowsNoMore() {
        Recorder r;
        r.duringReport = [&] {
            r.schedule.Saved({"second"});
            r.schedule.Stop();
        };
        r.schedule.Saved({"first"});
        QCOMPARE(r.reports, QStringList{"first"});
    }
};

QTEST_GUILESS_MAIN(TestSaveSchedule)
#include "test_saveschedule.moc"
