// Where windows go so that the user sees them: a new note near the top-left of
// the screen with room for its tools and clear of the notes made before it;
// a tool of a note at a screen's edge pulled back inside that screen; the
// window that stands in for the tray icon in a corner clear of the notes.

#include "cornerplace.h"
#include "newnoteplace.h"
#include "toolplace.h"

#include <QTest>

namespace {
// The usable area of a 1024x768 screen under a 24-pixel panel at the top.
const QRect Panelled(0, 24, 1024, 744);
// The size PlaceNewNote is given for the new note; the expected limits below, such as 200 - 178 =
// 22, depend on it.
const QSize DesignSize(178, 33);
// What the tools take beside a note: the delete strip's width, the colour
// strip's height and its gap.
const QMargins ToolRoom(24, 26, 0, 0);
// The whole screen, without the panel that Panelled leaves out.
const QRect Primary(0, 0, 1024, 768);
const QRect RightOfIt(1024, 0, 1280, 1024);
} // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void newNote_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QList<QPoint>>("corners");
        QTest::addColumn<QPoint>("place");

        using C = QList<QPoint>;
        // Across 0 + 24 for the delete strip + 8 = 32; down 24 for the panel + 26 for the colour
        // strip + 8 = 58.
        QTest::newRow("nothing on view: the top-left, room and margin kept")
            << Panelled << C{} << QPoint(32, 58);
        QTest::newRow("after one New: a step right and down")
            << Panelled << C{{32, 58}} << QPoint(56, 82);
        QTest::newRow("after two") << Panelled << C{{32, 58}, {56, 82}} << QPoint(80, 106);
        QTest::newRow("the first moved away: its place is free again")
            << Panelled << C{{56, 82}, {400, 300}} << QPoint(32, 58);
        // The corner is 13 pixels off across and 18 down, both less than the step of 24, so the
        // place counts as taken.
        QTest::newRow("a corner a little off the place takes it")
            << Panelled << C{{45, 40}} << QPoint(56, 82);
        // A full 24 pixels in just one direction is enough to leave the place free.
        QTest::newRow("a corner a whole step off leaves it free")
            << Panelled << C{{56, 58}, {32, 82}} << QPoint(32, 58);
        // Counted from the screen's own corner, 1024 + 32 and 0 + 34. The corner on the other
        // screen does not matter.
        QTest::newRow("the screen on the right: its own corner")
            << RightOfIt << C{{32, 58}} << QPoint(1056, 34);
        QTest::newRow("a screen left of the primary one")
            << QRect(-1280, 0, 1280, 1024) << C{} << QPoint(-1248, 34);
        // Four places fit down 150 pixels; the fifth starts at the top again.
        QTest::newRow("at the bottom: again at the top, a step further right")
            << QRect(0, 0, 400, 150) << C{{32, 34}, {56, 58}, {80, 82}, {104, 106}}
            << QPoint(128, 34);
        // Only two steps fit: a third would start at y = 82, and 100 - 33 allows 67 at most.
        // Starting again at the top would need x = 80, past the limit of 72.
        QTest::newRow("every place taken: the first")
            << QRect(0, 0, 250, 100) << C{{32, 34}, {56, 58}} << QPoint(32, 34);
        // The wanted (32, 34) would push the note out, so it is held at 200 - 178 = 22 and 60 - 33
        // = 27. The room for the tools gives way before the note does.
        QTest::newRow("no room for the tools: as near the corner as keeps it inside")
            << QRect(0, 0, 200, 60) << C{} << QPoint(22, 27);
        QTest::newRow("an area smaller than the note: its corner")
            << QRect(10, 20, 100, 20) << C{} << QPoint(10, 20);
    }
    void newNote() {
        QFETCH(QRect, area);
        QFETCH(QList<QPoint>, corners);
        QFETCH(QPoint, place);
        const QPoint at = PlaceNewNote(area, DesignSize, ToolRoom, corners);
        QCOMPARE(at, place);
        // The last row's area cannot hold a note, so this check is left out where it could not
        // succeed.
        if (area.width() >= DesignSize.width() && area.height() >= DesignSize.height())
            QVERIFY2(area.contains(QRect(at, DesignSize)), "the note is not wholly in the area");
    }

    // New after New after New: each lands a step from the last, and none has
    // its corner under another, until the screen is full.
    void cascadeFillsTheScreenWithoutCovering() {
        QList<QPoint> corners;
        for (int i = 0; i < 40; ++i) {
            const QPoint at = PlaceNewNote(Panelled, DesignSize, ToolRoom, corners);
            QVERIFY(Panelled.contains(QRect(at, DesignSize)));
            // The note's left edge may reach 1024 - 178 = 846, and 32 + 33 x 24 = 824 is the last
            // step that fits, so there are 34 places. The loop of 40 goes on past that to see the
            // first place returned.
            if (corners.size() >= 34) // all places taken: the first again
                QCOMPARE(at, corners.first());
            else
                QVERIFY2(!corners.contains(at), qPrintable(QString::number(i)));
            corners << at;
        }
        QCOMPARE(corners[1] - corners[0], QPoint(24, 24));
    }

    // A tool wholly covered by the screens stays as it is; otherwise it is moved inside the screen
    // that holds most of its note.
    void tool_data() {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("note");
        QTest::addColumn<QRect>("tool");
        QTest::addColumn<QPoint>("place");

        using S = QList<QRect>;
        const S one{Primary};
        QTest::newRow("on the screen: exact")
            << one << QRect(100, 200, 150, 30) << QRect(76, 200, 24, 30) << QPoint(76, 200);
        QTest::newRow("delete strip left of a note at x = 0")
            << one << QRect(0, 100, 178, 33) << QRect(-24, 100, 24, 33) << QPoint(0, 100);
        // The strip spans x from -21 to 2. Unlike a note, which may stay partly out of sight, a
        // tool has to be visible in full.
        QTest::newRow("three pixels showing are not enough")
            << one << QRect(3, 100, 178, 33) << QRect(-21, 100, 24, 33) << QPoint(0, 100);
        QTest::newRow("colour strip above a note at the top")
            << one << QRect(100, 0, 178, 33) << QRect(100, -26, 168, 24) << QPoint(100, 0);
        // Pulled in along both axes at once: x from -24 to 0, y to 768 - 24 = 744.
        QTest::newRow("lock button at the bottom-left corner")
            << one << QRect(0, 735, 178, 33) << QRect(-24, 770, 24, 24) << QPoint(0, 744);
        // 768 - 33 = 735 puts the ghost right over its note; staying on the screen matters more
        // than keeping the two apart.
        QTest::newRow("ghost below a note at the bottom")
            << one << QRect(300, 735, 178, 33) << QRect(300, 770, 178, 33) << QPoint(300, 735);
        QTest::newRow("ghost right of a note at the right edge")
            << one << QRect(846, 100, 178, 33) << QRect(1026, 100, 178, 33) << QPoint(846, 100);
        QTest::newRow("touching the edge from inside: exact")
            << one << QRect(24, 26, 178, 33) << QRect(0, 0, 168, 24) << QPoint(0, 0);
        QTest::newRow("on the next screen beside: exact")
            << S{Primary, RightOfIt} << QRect(846, 100, 178, 33) << QRect(1026, 100, 178, 33)
            << QPoint(1026, 100);
        // Neither screen holds the ghost alone, but together they cover it, so it is not moved.
        QTest::newRow("across two screens: exact")
            << S{Primary, RightOfIt} << QRect(820, 100, 178, 33) << QRect(1000, 100, 178, 33)
            << QPoint(1000, 100);
        // The right screen is taller: left of a note low on it lies no screen.
        QTest::newRow("below the shorter screen: into the note's screen")
            << S{Primary, RightOfIt} << QRect(1024, 900, 178, 33) << QRect(1000, 900, 24, 33)
            << QPoint(1024, 900);
        // Of the note's 178 columns 24 lie on the left screen and 154 on the right, so the tool
        // goes to the right one although it starts on the left.
        QTest::newRow("the screen holding more of the note wins")
            << S{Primary, RightOfIt} << QRect(1000, 0, 178, 33) << QRect(1000, -26, 168, 24)
            << QPoint(1024, 0);
        // The note has 88 columns on each screen. The first in the list wins, and 1024 - 168 =
        // 856.
        QTest::newRow("on a tie the earlier screen")
            << S{Primary, RightOfIt} << QRect(936, 0, 176, 33) << QRect(936, -26, 168, 24)
            << QPoint(856, 0);
        QTest::newRow("a note off every screen: the nearest")
            << one << QRect(1100, 100, 178, 33) << QRect(1076, 100, 24, 33) << QPoint(1000, 100);
        // It cannot fit, so its left and top edges are kept in view and the right side runs over.
        QTest::newRow("a tool larger than the screen: its top-left")
            << S{QRect(0, 0, 100, 100)} << QRect(0, 0, 50, 50) << QRect(-10, -10, 200, 50)
            << QPoint(0, 0);
        QTest::newRow("no screen: as placed")
            << S{} << QRect(0, 0, 178, 33) << QRect(-24, 0, 24, 33) << QPoint(-24, 0);
        // The note's x is 647 below the largest 32-bit int, so distances from it need care or a
        // wider type.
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

    void covered_data() {
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("covered");
        using S = QList<QRect>;
        QTest::newRow("inside one") << S{Primary} << QRect(10, 10, 5, 5) << true;
        // The rectangle's last column is x = 1024, while the screen ends with column 1023.
        QTest::newRow("one pixel out") << S{Primary} << QRect(1020, 10, 5, 5) << false;
        QTest::newRow("across two") << S{Primary, RightOfIt} << QRect(1020, 10, 5, 5) << true;
        // Its left four columns lie on the shorter screen, which ends at y = 768, while the
        // rectangle goes down to row 770.
        QTest::newRow("across two, past the shorter one")
            << S{Primary, RightOfIt} << QRect(1020, 766, 5, 5) << false;
        // The two areas leave the top-right and bottom-left corners of the square open, although
        // together they span its full width and height.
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
        // Used only for the last row's sake of comparison with the corners below; corner() writes
        // the same size out again, so both must change together.
        const QSize window(296, 147);
        using N = QList<QRect>;
        // The window keeps 8 pixels from the edges: 1024 - 296 - 8 = 720 across, 24 + 8 = 32 at
        // the top and 768 - 147 - 8 = 613 at the bottom. The rows below show the order of trying:
        // top right, bottom right, bottom left, top left.
        const QPoint topRight(720, 32), bottomRight(720, 613), bottomLeft(8, 613), topLeft(8, 32);
        QTest::newRow("no notes: top right") << Panelled << N{} << topRight;
        QTest::newRow("a note there: bottom right")
            << Panelled << N{{800, 40, 178, 33}} << bottomRight;
        QTest::newRow("notes in both right corners: bottom left")
            << Panelled << N{{800, 40, 178, 33}, {900, 700, 100, 40}} << bottomLeft;
        QTest::newRow("in three corners: top left")
            << Panelled << N{{800, 40, 178, 33}, {900, 700, 100, 40}, {0, 700, 50, 50}} << topLeft;
        // Pixels covered by the window: 5874 top right, 4000 bottom right, 2100 bottom left, and 2
        // x 8 = 16 top left, the least.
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
        QCOMPARE(PlaceInCorner(area, QSize(296, 147), notes), place);
    }
};

// The placement functions work on plain rectangles and points, so they are run without an
// application object.
QTEST_APPLESS_MAIN(TestPlacement)
#include "test_placement.moc"
