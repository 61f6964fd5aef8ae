// Where windows go so that the user sees them: a new note near the top-left of
// the screen with room for its tools, where no other note is, else in a
// cascade that uses every place before it repeats one; room for a note among
// others;
// a tool of a note at a screen's edge pulled back inside that screen; the
// window that stands in for the tray icon in a corner clear of the notes.

#include "cornerplace.h"
#include "freeplace.h"
#include "newnoteplace.h"
#include "toolplace.h"

#include <QTest>
#include <algorithm>
#include <optional>

// Lets the freePlace table hold an optional point as a column value.
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {
// The usable area of a 1024x768 screen under a 24-pixel panel at the top.
const QRect Panelled(0, 24, 1024, 744);
// Many expected places follow from this size and the gap of 8: the next note down is 33 + 8 = 41
// away, the next one across 178 + 8 = 186.
const QSize DesignSize(178, 33);
// What the tools take beside a note: the delete strip's width, the colour
// strip's height and its gap.
const QMargins ToolRoom(24, 26, 0, 0);
const QRect Primary(0, 0, 1024, 768);
const QRect RightOfIt(1024, 0, 1280, 1024);
} // namespace

// Each table slot ending in _data feeds the slot of the same name, which runs once per row. The
// two long-run tests without a table build their own list, feeding each answer back in as an
// obstacle.
class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    // The starting corner is the area's corner plus tool room plus a margin of 8: x = 0 + 24 + 8 =
    // 32, y = 24 + 26 + 8 = 58 on the panelled screen.
    void newNote_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QList<QRect>>("notes");
        QTest::addColumn<QPoint>("place");

        using N = QList<QRect>;
        auto at = [](int x, int y) { return QRect(QPoint(x, y), DesignSize); };
        QTest::newRow("nothing on view: the top-left, room and margin kept")
            << Panelled << N{} << QPoint(32, 58);
        QTest::newRow("after one New: below it, a gap apart")
            << Panelled << N{at(32, 58)} << QPoint(32, 99);
        QTest::newRow("after two: below the second")
            << Panelled << N{at(32, 58), at(32, 99)} << QPoint(32, 140);
        // The large note ends at x = 410 and y = 180. Below it is 188, 130 from the starting
        // corner; beside it is 418, 386 away.
        QTest::newRow("a large note in the corner: below it, nearer than beside it")
            << Panelled << N{QRect(10, 30, 400, 150)} << QPoint(32, 188);
        // Below would be y = 778, off the screen, which leaves the place to the right: 10 + 100 +
        // 8 = 118.
        QTest::newRow("a tall note in the corner: beside it")
            << Panelled << N{QRect(10, 30, 100, 740)} << QPoint(118, 58);
        // A note at y = 99 leaves exactly 8 pixels under one that starts at 58 and is 33 high, so
        // the gap itself counts as free.
        QTest::newRow("the first moved away: its place is free again")
            << Panelled << N{at(32, 99), at(400, 300)} << QPoint(32, 58);
        // Here just 7 pixels would remain, so the new note goes below the other one: 98 + 33 + 8 =
        // 139.
        QTest::newRow("a note a pixel nearer than the gap: past it")
            << Panelled << N{at(32, 98)} << QPoint(32, 139);
        QTest::newRow("a note on another screen is in nobody's way")
            << Panelled << N{at(1056, 58)} << QPoint(32, 58);
        QTest::newRow("the screen on the right: its own corner")
            << RightOfIt << N{at(32, 58)} << QPoint(1056, 34);
        QTest::newRow("a screen left of the primary one")
            << QRect(-1280, 0, 1280, 1024) << N{} << QPoint(-1248, 34);
        // Two fit down 150 pixels, none beside them: the cascade, whose first
        // place the first note's corner holds.
        QTest::newRow("no free place: the cascade, a step right and down")
            << QRect(0, 0, 400, 150) << N{at(32, 34), at(32, 75)} << QPoint(56, 58);
        // The margin holds at the far edges too, so corners run from 32 to 64 and from 34 to 59.
        // Steps of 24 give x 32 or 56 and y 34 or 58: four places, all of them held in the next
        // row.
        QTest::newRow("the first run taken: the next starts a step lower")
            << QRect(0, 0, 250, 100) << N{at(32, 34), at(56, 58)} << QPoint(32, 58);
        QTest::newRow("every place held: the first")
            << QRect(0, 0, 250, 100) << N{at(32, 34), at(56, 58), at(32, 58), at(56, 34)}
            << QPoint(32, 34);
        // Tool room and margin give way before the note leaves the area: the last corners inside
        // are 200 - 178 = 22 and 60 - 33 = 27.
        QTest::newRow("no room for the tools: as near the corner as keeps it inside")
            << QRect(0, 0, 200, 60) << N{} << QPoint(22, 27);
        QTest::newRow("an area smaller than the note: its corner")
            << QRect(10, 20, 100, 20) << N{} << QPoint(10, 20);
        // The right end of this note is 47 short of the largest 32-bit int, so sums and
        // differences with it overflow easily.
        QTest::newRow("notes far off, without overflow")
            << Panelled << N{QRect(2147483000, -2147483000, 600, 600)} << QPoint(32, 58);
    }
    void newNote() {
        QFETCH(QRect, area);
        QFETCH(QList<QRect>, notes);
        QFETCH(QPoint, place);
        const QPoint at = PlaceNewNote(area, DesignSize, ToolRoom, notes);
        QCOMPARE(at, place);
        // An area smaller than the note cannot contain it, so that row is checked for its place
        // alone.
        if (area.width() >= DesignSize.width() && area.height() >= DesignSize.height())
            QVERIFY2(area.contains(QRect(at, DesignSize)), "the note is not wholly in the area");
    }

    // 500 News on a 1280x800 screen: while there is room, each on no other
    // note; then, while the cascade has a place, none where another's corner
    // is (and so none on the same place as another).
    void fiveHundredNews() {
        // With the margin of 8, corners run from 32 to 1094 and from 58 to 759. Steps of 186 and
        // 41 fit 6 and 18 times; cascade steps of 24 fit 45 and 30 times, 1350 places, so 500
        // notes do not exhaust them.
        const QRect area(0, 24, 1280, 776);
        QList<QRect> notes;
        int clear = 0;
        for (int i = 0; i < 500; ++i) {
            const QRect note(PlaceNewNote(area, DesignSize, ToolRoom, notes), DesignSize);
            QVERIFY2(area.contains(note), qPrintable(QString::number(i)));
            const bool onAnother = std::any_of(notes.begin(), notes.end(),
                                               [&](const QRect& r) { return r.intersects(note); });
            // Equal counts mean that all earlier notes were clear as well, so the clear ones form
            // an unbroken run at the start.
            if (!onAnother) {
                QVERIFY2(clear == i, "a note on no other after one on others");
                ++clear;
            }
            for (const QRect& other : notes)
                QVERIFY2(std::abs(other.x() - note.x()) >= CascadeStep ||
                             std::abs(other.y() - note.y()) >= CascadeStep,
                         qPrintable(QStringLiteral("New %1 at %2,%3 on the corner of one at %4,%5")
                                        .arg(i)
                                        .arg(note.x())
                                        .arg(note.y())
                                        .arg(other.x())
                                        .arg(other.y())));
            // Added after the checks, so a note is not compared with itself, and before the next
            // placement, which has to avoid it.
            notes << note;
        }
        // Six across and eighteen down fit side by side, a gap apart.
        QCOMPARE(clear, 6 * 18);
    }

    // The corners column holds the allowed top-left corners of the note, not the area it may
    // cover.
    void freePlace_data() {
        QTest::addColumn<QRect>("corners");
        QTest::addColumn<QList<QRect>>("notes");
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<std::optional<QPoint>>("place");
        using N = QList<QRect>;
        using P = std::optional<QPoint>;
        // 900 - 100 = 800 is the last valid x, and a QRect from 0 to 800 inclusive is 801 wide;
        // likewise 601 down.
        const QRect corners(0, 0, 801, 601); // a 100 by 100 note on 900 by 700
        QTest::newRow("nothing in the way: the target")
            << corners << N{} << QPoint(300, 200) << P(QPoint(300, 200));
        // Below is 150 + 130 + 8 = 288, a move of 88. Above (y = 42), left (x = 142) and right (x
        // = 458) each cost 158.
        QTest::newRow("a note there: the nearest side, a gap from it")
            << corners << N{QRect(250, 150, 200, 130)} << QPoint(300, 200) << P(QPoint(300, 288));
        // All four sides are 108 away here, so above wins over left and right as well.
        QTest::newRow("as near above as below: above")
            << corners << N{QRect(300, 200, 100, 100)} << QPoint(300, 200) << P(QPoint(300, 92));
        // Above and below fall outside the corners, leaving x = 192 and x = 408, each 108 from the
        // target.
        QTest::newRow("as near left as right: left")
            << corners << N{QRect(300, 0, 100, 800)} << QPoint(300, 200) << P(QPoint(192, 200));
        // The opening is 440 - 350 = 90 wide, less than the note itself. It would need 100 plus a
        // gap on both sides, 116, which the next row has: there x = 358 is the one fit, 58 away.
        QTest::newRow("a gap too narrow between two notes: past them, above on a tie")
            << corners << N{QRect(0, 200, 350, 100), QRect(440, 200, 460, 100)} << QPoint(300, 200)
            << P(QPoint(300, 92));
        QTest::newRow("just wide enough between two notes")
            << corners << N{QRect(0, 200, 350, 100), QRect(466, 200, 434, 100)} << QPoint(300, 200)
            << P(QPoint(358, 200));
        QTest::newRow("a target outside the corners: pulled in")
            << corners << N{} << QPoint(5000, -40) << P(QPoint(800, 0));
        QTest::newRow("no room anywhere")
            << corners << N{QRect(-10, -10, 1000, 1000)} << QPoint(0, 0) << P();
        // A default QRect is empty, so there is no corner to choose and the answer is empty, even
        // with nothing in the way.
        QTest::newRow("no corners") << QRect() << N{} << QPoint(0, 0) << P();
    }
    void freePlace() {
        QFETCH(QRect, corners);
        QFETCH(QList<QRect>, notes);
        QFETCH(QPoint, target);
        QFETCH(std::optional<QPoint>, place);
        QCOMPARE(NearestFreePlace(corners, QSize(100, 100), notes, NoteGap, target), place);
    }

    // A cascade takes every place a step apart once, the first run as the
    // cascade always ran, before it has none left.
    void cascadeTakesEveryPlaceOnce() {
        // Offsets 0 to 120 hold six steps of 24, and offsets 0 to 66 hold three (0, 24, 48): 18
        // places, as many as the loop below asks for.
        const QRect corners(10, 20, 5 * CascadeStep + 1, 3 * CascadeStep - 5); // 6 across, 3 down
        QList<QPoint> taken;
        for (int i = 0; i < 18; ++i) {
            const std::optional<QPoint> place = CascadePlace(corners, taken);
            QVERIFY2(place, qPrintable(QString::number(i)));
            QVERIFY(corners.contains(*place));
            QVERIFY2(!taken.contains(*place), qPrintable(QString::number(i)));
            taken << *place;
        }
        // With all 18 corners taken the answer is empty; the cascade does not start over by
        // itself.
        QCOMPARE(CascadePlace(corners, taken), std::nullopt);
        // Down wraps before across: after y = 68 the next step, 92, is past the last corner at 86,
        // so y returns to 20 while x goes on to 82.
        const QList<QPoint> firstRun{{10, 20}, {34, 44}, {58, 68}, {82, 20}, {106, 44}, {130, 68}};
        QCOMPARE(taken.mid(0, 6), firstRun);
        QCOMPARE(taken[6], QPoint(10, 44)); // the second run: a step lower
    }

    // The tool column is where the tool would go by its note alone; place is the corner it ends up
    // with.
    void tool_data() {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("note");
        QTest::addColumn<QRect>("tool");
        QTest::addColumn<QPoint>("place");

        using S = QList<QRect>;
        const S one{Primary};
        QTest::newRow("on the screen: exact")
            << one << QRect(100, 200, 150, 30) << QRect(76, 200, 24, 30) << QPoint(76, 200);
        // Pulled in from -24 to 0, the strip lies over the note's own left edge: staying visible
        // matters more than staying beside it.
        QTest::newRow("delete strip left of a note at x = 0")
            << one << QRect(0, 100, 178, 33) << QRect(-24, 100, 24, 33) << QPoint(0, 100);
        // The strip would cover x from -21 to 2. Partly visible is treated like hidden, and it is
        // brought in whole.
        QTest::newRow("three pixels showing are not enough")
            << one << QRect(3, 100, 178, 33) << QRect(-21, 100, 24, 33) << QPoint(0, 100);
        QTest::newRow("colour strip above a note at the top")
            << one << QRect(100, 0, 178, 33) << QRect(100, -26, 168, 24) << QPoint(100, 0);
        // Both axes are corrected at once: x from -24 to 0, y from 770 to 768 - 24 = 744.
        QTest::newRow("lock button at the bottom-left corner")
            << one << QRect(0, 735, 178, 33) << QRect(-24, 770, 24, 24) << QPoint(0, 744);
        QTest::newRow("ghost below a note at the bottom")
            << one << QRect(300, 735, 178, 33) << QRect(300, 770, 178, 33) << QPoint(300, 735);
        QTest::newRow("ghost right of a note at the right edge")
            << one << QRect(846, 100, 178, 33) << QRect(1026, 100, 178, 33) << QPoint(846, 100);
        QTest::newRow("touching the edge from inside: exact")
            << one << QRect(24, 26, 178, 33) << QRect(0, 0, 168, 24) << QPoint(0, 0);
        QTest::newRow("on the next screen beside: exact")
            << S{Primary, RightOfIt} << QRect(846, 100, 178, 33) << QRect(1026, 100, 178, 33)
            << QPoint(1026, 100);
        // The tool is 24 columns on one screen and 154 on the other. Together they cover it, so it
        // need not fit on a single one.
        QTest::newRow("across two screens: exact")
            << S{Primary, RightOfIt} << QRect(820, 100, 178, 33) << QRect(1000, 100, 178, 33)
            << QPoint(1000, 100);
        // The right screen is taller: left of a note low on it lies no screen.
        QTest::newRow("below the shorter screen: into the note's screen")
            << S{Primary, RightOfIt} << QRect(1024, 900, 178, 33) << QRect(1000, 900, 24, 33)
            << QPoint(1024, 900);
        // 24 columns of the note are on the left screen and 154 on the right, so the tool goes to
        // the right one: x from 1000 to 1024, y from -26 to 0.
        QTest::newRow("the screen holding more of the note wins")
            << S{Primary, RightOfIt} << QRect(1000, 0, 178, 33) << QRect(1000, -26, 168, 24)
            << QPoint(1024, 0);
        // The note has 88 columns on each side of x = 1024. The first screen in the list takes the
        // tool, at 1024 - 168 = 856.
        QTest::newRow("on a tie the earlier screen")
            << S{Primary, RightOfIt} << QRect(936, 0, 176, 33) << QRect(936, -26, 168, 24)
            << QPoint(856, 0);
        QTest::newRow("a note off every screen: the nearest")
            << one << QRect(1100, 100, 178, 33) << QRect(1076, 100, 24, 33) << QPoint(1000, 100);
        // When both edges cannot fit, the left and top ones win.
        QTest::newRow("a tool larger than the screen: its top-left")
            << S{QRect(0, 0, 100, 100)} << QRect(0, 0, 50, 50) << QRect(-10, -10, 200, 50)
            << QPoint(0, 0);
        QTest::newRow("no screen: as placed")
            << S{} << QRect(0, 0, 178, 33) << QRect(-24, 0, 24, 33) << QPoint(-24, 0);
        QTest::newRow("far off, without overflow")
            << one << QRect(2147483000, 0, 178, 33) << QRect(2147483000, -26, 168, 24)
            << QPoint(856, 0);
    }
    void tool() {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, note);
        QFETCH(QRect, tool);
        QFETCH(QPoint, place);
        QCOMPARE(KeepToolOnScreen(tool, note, screens), place);
    }

    // Covered means that every pixel of the rectangle lies in some area, with no need for one area
    // to hold it all.
    void covered_data() {
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("covered");
        using S = QList<QRect>;
        QTest::newRow("inside one") << S{Primary} << QRect(10, 10, 5, 5) << true;
        QTest::newRow("one pixel out") << S{Primary} << QRect(1020, 10, 5, 5) << false;
        QTest::newRow("across two") << S{Primary, RightOfIt} << QRect(1020, 10, 5, 5) << true;
        // Rows 768 to 770 of the four left columns lie under the first screen, which ends at row
        // 767, and the second begins at x = 1024.
        QTest::newRow("across two, past the shorter one")
            << S{Primary, RightOfIt} << QRect(1020, 766, 5, 5) << false;
        // The bounding box of the two areas would hold the rectangle, but its top-right and
        // bottom-left 5 by 5 corners are in neither.
        QTest::newRow("in overlapping areas")
            << S{QRect(0, 0, 10, 10), QRect(5, 5, 10, 10)} << QRect(0, 0, 15, 15) << false;
        QTest::newRow("pieced together from four")
            << S{QRect(0, 0, 5, 5), QRect(5, 0, 5, 5), QRect(0, 5, 5, 5), QRect(5, 5, 5, 5)}
            << QRect(1, 1, 8, 8) << true;
        // An empty rectangle has no pixel left uncovered, so it counts as covered even without
        // areas.
        QTest::newRow("empty") << S{} << QRect(0, 0, 0, 0) << true;
        QTest::newRow("nowhere") << S{} << QRect(0, 0, 1, 1) << false;
    }
    void covered() {
        QFETCH(QList<QRect>, areas);
        QFETCH(QRect, rect);
        QFETCH(bool, covered);
        QCOMPARE(CoveredBy(rect, areas), covered);
    }

    void corner_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QList<QRect>>("notes");
        QTest::addColumn<QPoint>("place");
        const QSize window(296, 147);
        using N = QList<QRect>;
        // Each corner keeps 8 pixels from the edges: 1024 - 296 - 8 = 720 across, 768 - 147 - 8 =
        // 613 down, 24 + 8 = 32 below the panel. They are tried in the order declared.
        const QPoint topRight(720, 32), bottomRight(720, 613), bottomLeft(8, 613), topLeft(8, 32);
        QTest::newRow("no notes: top right") << Panelled << N{} << topRight;
        QTest::newRow("a note there: bottom right")
            << Panelled << N{{800, 40, 178, 33}} << bottomRight;
        QTest::newRow("notes in both right corners: bottom left")
            << Panelled << N{{800, 40, 178, 33}, {900, 700, 100, 40}} << bottomLeft;
        QTest::newRow("in three corners: top left")
            << Panelled << N{{800, 40, 178, 33}, {900, 700, 100, 40}, {0, 700, 50, 50}} << topLeft;
        // The overlaps are 5874 pixels top right, 4000 bottom right, 2100 bottom left and 2 by 8 =
        // 16 top left. Covered area decides, not the number of notes.
        QTest::newRow("in every corner: the one covering least")
            << Panelled
            << N{{800, 40, 178, 33}, {900, 700, 100, 40}, {0, 700, 50, 50}, {0, 30, 10, 10}}
            << topLeft;
        QTest::newRow("notes elsewhere do not count")
            << Panelled << N{{400, 300, 178, 33}} << topRight;
        QTest::newRow("an area smaller than the window: its corner")
            << QRect(0, 24, 200, 100) << N{} << QPoint(0, 24);
    }
    void corner() {
        QFETCH(QRect, area);
        QFETCH(QList<QRect>, notes);
        QFETCH(QPoint, place);
        // The size must equal the window in corner_data, from which the expected corners are
        // worked out.
        QCOMPARE(PlaceInCorner(area, QSize(296, 147), notes), place);
    }
};

// No application object is created: the placement functions get screens and notes as plain
// arguments and need no event loop.
QTEST_APPLESS_MAIN(TestPlacement)
#include "test_placement.moc"
