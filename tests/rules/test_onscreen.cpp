// Where a note is shown when the screens change: at its stored place whenever
// a screen shows enough of it there, where a rescue put it while none does,
// and rescued afresh from its stored place once that place is gone too; notes
// rescued together beside one another, never on top of one another.

#include "onscreen.h"

#include <QTest>
#include <algorithm>

using Screens = QList<QRect>;
using Sweep = std::vector<TNoteToShow>;
using Places = std::vector<std::optional<QPoint>>;
// QTest carries column values through the meta-type system, which is why the optional and the two
// vector types are declared here; Screens is a QList of a built-in Qt type.
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(Sweep)
Q_DECLARE_METATYPE(Places)

namespace {
const QRect Narrow(0, 0, 1024, 768);
// Shares the edge x = 1024 with Narrow and reaches 256 pixels further down, so a place below
// Narrow's bottom can still lie on this one.
const QRect RightOfIt(1024, 0, 1280, 1024);
// With this size the last corner wholly on Narrow is (846, 735): 1024 - 178 across, 768 - 33 down.
// Change the size and most expected places below change with it.
const QSize Note(178, 33);
} // namespace

class TestOnScreenRule : public QObject {
    Q_OBJECT

private slots:
    // An empty place means the note stays where it is shown now; a value is where it has to move.
    void placeToShow_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("shown");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<std::optional<QPoint>>("place");
        const std::optional<QPoint> stays;
        QTest::newRow("at its place, in sight")
            << QPoint(300, 300) << QPoint(300, 300) << Screens{Narrow} << stays;
        // Only the coordinate that is out of range changes: x comes in from 2500 to 846, y stays
        // 300.
        QTest::newRow("at its place, out of sight")
            << QPoint(2500, 300) << QPoint(2500, 300) << Screens{Narrow}
            << std::optional<QPoint>(QPoint(846, 300));
        // Rows 1000 to 1023 of the right screen show 24 of the note's 33 rows. That is enough, so
        // the stored place comes back unaltered, though the note hangs over the bottom edge.
        QTest::newRow("rescued; a screen shows its place again")
            << QPoint(1400, 1000) << QPoint(846, 735) << Screens{Narrow, RightOfIt}
            << std::optional<QPoint>(QPoint(1400, 1000));
        QTest::newRow("rescued; its place still out of sight")
            << QPoint(1400, 1000) << QPoint(846, 735) << Screens{Narrow} << stays;
        // Columns 1008 to 1023 make exactly 16. Together with the next row this pins the
        // threshold: one column fewer and the note stays rescued.
        QTest::newRow("rescued; a screen shows 16 pixels of its place")
            << QPoint(1008, 100) << QPoint(846, 100) << Screens{Narrow}
            << std::optional<QPoint>(QPoint(1008, 100));
        QTest::newRow("rescued; a screen shows 15 pixels of its place")
            << QPoint(1009, 100) << QPoint(846, 100) << Screens{Narrow} << stays;
        QTest::newRow("rescued; the screen it was rescued to has gone")
            << QPoint(2500, 300) << QPoint(1500, 300) << Screens{Narrow}
            << std::optional<QPoint>(QPoint(846, 300));
        // A rescue from (2500, 300) ends at (846, 300), where the note already is, so the answer
        // is empty and not a move onto the same spot.
        QTest::newRow("rescued; rescued there again")
            << QPoint(2500, 300) << QPoint(846, 300) << Screens{Narrow} << stays;
        QTest::newRow("no screen at all")
            << QPoint(2500, 300) << QPoint(2500, 300) << Screens{} << stays;
        QTest::newRow("rescued, and no screen at all")
            << QPoint(2500, 300) << QPoint(846, 300) << Screens{} << stays;
        // The two offsets add up to about 4000000000, past a 32-bit int, so distances to a screen
        // need a wider type.
        QTest::newRow("stored far beyond the int range's middle")
            << QPoint(2000000000, -2000000000) << QPoint(2000000000, -2000000000) << Screens{Narrow}
            << std::optional<QPoint>(QPoint(846, 0));
    }
    void placeToShow() {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, shown);
        QFETCH(Screens, screens);
        QFETCH(std::optional<QPoint>, place);
        // Comparing the optionals themselves keeps "stay" apart from "move to where it is", which
        // a comparison of points would miss.
        QCOMPARE(PlaceToShow(stored, shown, Note, screens), place);
    }

    // Places holds one entry for each note of the sweep, in the same order, with empty again
    // meaning that the note stays.
    void together_data() {
        QTest::addColumn<Sweep>("notes");
        QTest::addColumn<Screens>("rescued"); // rescued notes besides the sweep's
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<Places>("places");
        const std::optional<QPoint> stays;
        // Stored and shown are the same point here: the note has not been rescued yet. It need not
        // be off the screen, as (846, 300) further down shows.
        auto far = [](int x, int y) { return TNoteToShow{{x, y}, {x, y}, Note}; };
        using P = std::optional<QPoint>;
        QTest::newRow("one alone: as PlaceToShow says")
            << Sweep{far(2500, 300)} << Screens{} << Screens{Narrow} << Places{P({846, 300})};
        // The second aims at (846, 310). Below the first is 300 + 33 + 8 = 341, 31 away; above it
        // is 259, 51 away, so below wins.
        QTest::newRow("two rescued onto one another: the second beside the first")
            << Sweep{far(2500, 300), far(2500, 310)} << Screens{} << Screens{Narrow}
            << Places{P({846, 300}), P({846, 341})};
        // All three aim at (846, 735) and nothing fits below. A step up costs 33 + 8 = 41, a step
        // left 178 + 8 = 186, so they stack upwards.
        QTest::newRow("three piled at the bottom-right corner: each beside the others")
            << Sweep{far(1400, 1000), far(1400, 1010), far(1400, 1020)} << Screens{}
            << Screens{Narrow} << Places{P({846, 735}), P({846, 694}), P({846, 653})};
        QTest::newRow("rescued apart: each at its own rescue place")
            << Sweep{far(2500, 100), far(2500, 500)} << Screens{} << Screens{Narrow}
            << Places{P({846, 100}), P({846, 500})};
        // Right on it: as near above as below, and above wins.
        QTest::newRow("a note rescued before is in the way")
            << Sweep{far(2500, 300)} << Screens{QRect(QPoint(846, 300), Note)} << Screens{Narrow}
            << Places{P({846, 259})};
        // The second note's own rescue gives the place it already has. It must count as an
        // obstacle before the first is placed, or the first would land on it.
        QTest::newRow("so is one of the sweep that stays rescued, later in it")
            << Sweep{far(2500, 300), TNoteToShow{{2600, 300}, {846, 300}, Note}} << Screens{}
            << Screens{Narrow} << Places{P({846, 259}), stays};
        QTest::newRow("a note that goes back to its place is in nobody's way")
            << Sweep{TNoteToShow{{300, 300}, {846, 300}, Note}, far(2500, 300)} << Screens{}
            << Screens{Narrow} << Places{P({300, 300}), P({846, 300})};
        QTest::newRow("notes at their places are not moved for a rescued one")
            << Sweep{far(846, 300), far(2500, 300)} << Screens{} << Screens{Narrow}
            << Places{stays, P({846, 300})};
        // Room for two a gap apart down a 100 pixels high screen, none beside.
        QTest::newRow("no room beside: the first free place of a cascade")
            << Sweep{far(500, 10), far(500, 12), far(500, 14)} << Screens{}
            << Screens{QRect(0, 0, 300, 100)} << Places{P({122, 10}), P({122, 51}), P({0, 0})};
        // The right screen ends at 2304, so x becomes 2304 - 178 = 2126; the second then goes 41
        // below the first, as on a single screen.
        QTest::newRow("beside on the screen it was rescued to")
            << Sweep{far(3000, 300), far(3000, 310)} << Screens{} << Screens{Narrow, RightOfIt}
            << Places{P({2126, 300}), P({2126, 341})};
        QTest::newRow("no screen: nothing moves") << Sweep{far(2500, 300), far(2500, 300)}
                                                  << Screens{} << Screens{} << Places{stays, stays};
    }
    void together() {
        QFETCH(Sweep, notes);
        QFETCH(Screens, rescued);
        QFETCH(Screens, screens);
        QFETCH(Places, places);
        QCOMPARE(PlacesToShow(notes, rescued, screens), places);
    }

    // Forty notes piled off the screen at once: none lies on another, while
    // the screen has room for them side by side; all of them on it.
    void manyTogetherNeverOnOneAnother() {
        // The stored corners differ by a pixel each, yet all are pulled to (846, 735). Steps of
        // 186 and 41 from there give 5 columns of 18, 90 places for 40 notes.
        Sweep notes;
        for (int i = 0; i < 40; ++i)
            notes.push_back({{1400, 1000 + i}, {1400, 1000 + i}, Note});
        const Places places = PlacesToShow(notes, {}, {Narrow});
        QList<QRect> shown;
        for (size_t i = 0; i < notes.size(); ++i) {
            // Has to come before the dereference below: a failed QVERIFY leaves the test function.
            QVERIFY(places[i]);
            const QRect rect(*places[i], Note);
            QVERIFY(Narrow.contains(rect));
            for (const QRect& other : shown)
                QVERIFY2(!other.intersects(rect), qPrintable(QString::number(i)));
            shown << rect;
        }
    }

    // A thousand notes off the screen at once: beside one another while there
    // is room, then cascaded; no two at the same place (a step apart at least,
    // across or down).
    void aThousandTogetherAtPlacesOfTheirOwn() {
        // The remainder makes the last 300 notes repeat earlier stored places exactly. Corners on
        // Narrow span 847 by 736, which in steps of 24 gives 36 by 31, 1116 places, more than the
        // thousand needed.
        Sweep notes;
        for (int i = 0; i < 1000; ++i)
            notes.push_back({{3000, 100 + i % 700}, {3000, 100 + i % 700}, Note});
        const Places places = PlacesToShow(notes, {}, {Narrow});
        QList<QPoint> corners;
        for (size_t i = 0; i < notes.size(); ++i) {
            QVERIFY(places[i]);
            QVERIFY(Narrow.contains(QRect(*places[i], Note)));
            // One axis a step apart is enough, so notes may share a row or a column, and cascaded
            // ones may overlap.
            for (const QPoint& other : corners)
                QVERIFY2(std::abs(other.x() - places[i]->x()) >= 24 ||
                             std::abs(other.y() - places[i]->y()) >= 24,
                         qPrintable(QStringLiteral("%1 at %2,%3")
                                        .arg(i)
                                        .arg(places[i]->x())
                                        .arg(places[i]->y())));
            corners << *places[i];
        }
    }
};

// Runs with a QCoreApplication and no GUI, which suffices for points and rectangles. The moc
// include after it is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOnScreenRule)
#include "test_onscreen.moc"
