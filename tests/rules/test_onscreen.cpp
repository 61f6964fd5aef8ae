// Where a note is shown when the screens change: at its stored place whenever
// a screen shows enough of it there, where a rescue put it while none does,
// and rescued afresh from its stored place once that place is gone too.

#include "onscreen.h"

#include <QTest>

using Screens = QList<QRect>;
// Needed for the "place" column, whose empty value is an expected result in its own right.
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {
const QRect Narrow(0, 0, 1024, 768);
const QRect RightOfIt(1024, 0, 1280, 1024);
const QSize Note(178, 33);
} // namespace

class TestOnScreenRule : public QObject {
    Q_OBJECT

private slots:
    // An empty "place" means that the note stays where it is shown now; otherwise it holds the
    // point to move to.
    void placeToShow_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("shown");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<std::optional<QPoint>>("place");
        const std::optional<QPoint> stays;
        QTest::newRow("at its place, in sight")
            << QPoint(300, 300) << QPoint(300, 300) << Screens{Narrow} << stays;
        // Pulled in from the right only as far as needed: 1024 - 178 = 846. The height 300 was in
        // sight and is kept.
        QTest::newRow("at its place, out of sight")
            << QPoint(2500, 300) << QPoint(2500, 300) << Screens{Narrow}
            << std::optional<QPoint>(QPoint(846, 300));
        // The right screen ends at y = 1024, so it shows 24 of the note's 33 rows, which is
        // enough.
        QTest::newRow("rescued; a screen shows its place again")
            << QPoint(1400, 1000) << QPoint(846, 735) << Screens{Narrow, RightOfIt}
            << std::optional<QPoint>(QPoint(1400, 1000));
        QTest::newRow("rescued; its place still out of sight")
            << QPoint(1400, 1000) << QPoint(846, 735) << Screens{Narrow} << stays;
        // 1024 - 1008 leaves 16 columns in sight, the least that counts. The next row, one pixel
        // further right, has 15 and stays rescued.
        QTest::newRow("rescued; a screen shows 16 pixels of its place")
            << QPoint(1008, 100) << QPoint(846, 100) << Screens{Narrow}
            << std::optional<QPoint>(QPoint(1008, 100));
        QTest::newRow("rescued; a screen shows 15 pixels of its place")
            << QPoint(1009, 100) << QPoint(846, 100) << Screens{Narrow} << stays;
        QTest::newRow("rescued; the screen it was rescued to has gone")
            << QPoint(2500, 300) << QPoint(1500, 300) << Screens{Narrow}
            << std::optional<QPoint>(QPoint(846, 300));
        // Repeating the rescue would give the place already shown, so no move is asked for.
        QTest::newRow("rescued; rescued there again")
            << QPoint(2500, 300) << QPoint(846, 300) << Screens{Narrow} << stays;
        // Without a screen there is nowhere to move to, so the result is empty whether or not the
        // note was rescued before.
        QTest::newRow("no screen at all")
            << QPoint(2500, 300) << QPoint(2500, 300) << Screens{} << stays;
        QTest::newRow("rescued, and no screen at all")
            << QPoint(2500, 300) << QPoint(846, 300) << Screens{} << stays;
        // Each coordinate fits an int, but the difference between the two does not, so careless
        // int arithmetic would overflow.
        QTest::newRow("stored far beyond the int range's middle")
            << QPoint(2000000000, -2000000000) << QPoint(2000000000, -2000000000) << Screens{Narrow}
            << std::optional<QPoint>(QPoint(846, 0));
    }
    void placeToShow() {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, shown);
        QFETCH(Screens, screens);
        QFETCH(std::optional<QPoint>, place);
        QCOMPARE(PlaceToShow(stored, shown, Note, screens), place);
    }
};

QTEST_GUILESS_MAIN(TestOnScreenRule)
#include "test_onscreen.moc"
