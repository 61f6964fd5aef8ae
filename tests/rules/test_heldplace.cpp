// The place of a note shown again, held while the window manager takes its
// window in: held only through the corner that some window managers report
// for a moment, ended by any other report, whether or not that corner came.

#include "heldplace.h"

#include <QTest>

// Checks what a single position report does to a note's held place, as a table of three points and
// the expected outcome. Qt Test fills the table from the _data slot, then runs the test slot once
// for each row, fetching the cells by column name. HeldPlaceAfterReport gets just those three
// points, so no row depends on an earlier report. The enum is declared as a metatype so that it
// can be a column.
Q_DECLARE_METATYPE(THeldPlace)

class TestHeldPlace : public QObject {
    Q_OBJECT

private slots:
    void afterReport_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("putAt");
        QTest::addColumn<QPoint>("reported");
        QTest::addColumn<THeldPlace>("outcome");
        // Rows with equal stored and putAt end in Released, rows where they differ in Rescued.
        // Held needs a report of exactly (0, 0) while putAt is elsewhere.
        const QPoint place(300, 250), rescue(846, 300), far(2500, 300);
        QTest::newRow("at the corner while taken in (openbox)")
            << place << place << QPoint(0, 0) << THeldPlace::Held;
        QTest::newRow("back where it was put") << place << place << place << THeldPlace::Released;
        QTest::newRow("moved through the window manager, no corner reported before")
            << place << place << QPoint(420, 390) << THeldPlace::Released;
        QTest::newRow("placed below a panel by the window manager")
            << QPoint(0, 10) << QPoint(0, 10) << QPoint(0, 24) << THeldPlace::Released;
        // Here (0, 0) is the place asked for, so the report ends the hold.
        QTest::newRow("stored at the corner itself, reported there")
            << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0) << THeldPlace::Released;
        QTest::newRow("one pixel off the corner")
            << place << place << QPoint(1, 0) << THeldPlace::Released;
        QTest::newRow("rescued, at the corner while taken in")
            << far << rescue << QPoint(0, 0) << THeldPlace::Held;
        QTest::newRow("rescued, where the rescue put it")
            << far << rescue << rescue << THeldPlace::Rescued;
        QTest::newRow("rescued, moved through the window manager")
            << far << rescue << QPoint(500, 500) << THeldPlace::Rescued;
        QTest::newRow("rescued to the corner, reported there")
            << far << QPoint(0, 0) << QPoint(0, 0) << THeldPlace::Rescued;
    }
    void afterReport() {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, putAt);
        QFETCH(QPoint, reported);
        QFETCH(THeldPlace, outcome);
        QCOMPARE(HeldPlaceAfterReport(stored, putAt, reported), outcome);
    }
};

QTEST_APPLESS_MAIN(TestHeldPlace)
#include "test_heldplace.moc"
