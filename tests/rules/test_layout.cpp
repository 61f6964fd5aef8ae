// Rules that keep every note within reach: the ranges of the layout settings
// and their reports, the smallest and largest note, and where a note goes
// when the screens show too little of it.

#include "errors.h"
#include "layoutsettings.h"
#include "notesize.h"
#include "onscreen.h"

#include <QTest>
#include <climits>

// Checks the limits put on layout settings and note sizes, and the rule that brings a stray note
// back onto a screen. Each test slot runs once for every row that its _data slot adds, reading the
// cells by column name, so names and types must match in both. Settings typed as text are refused
// with a report, while stored ones are clamped silently. Screens are passed in as plain
// rectangles, so the results do not depend on the machine's display. LayoutRange is declared as a
// metatype so that it can be a column.
Q_DECLARE_METATYPE(LayoutRange)

namespace {
// A note of 178 by 33 fits wholly inside up to x = 1024 - 178 = 846 and y = 768 - 33 = 735, the
// numbers that recur in the placement rows.
const QRect Screen1024(0, 0, 1024, 768);
// A 1280 by 1024 screen to the right of it.
const QRect RightScreen(1024, 0, 1280, 1024);
} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void typedSettings_data();
    void typedSettings();
    void clampedSettings_data();
    void clampedSettings();
    void noteSides_data();
    void noteSides();
    void fittedSize_data();
    void fittedSize();
    void placeOnScreen_data();
    void placeOnScreen();
};

void TestLayout::typedSettings_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<LayoutRange>("range");
    QTest::addColumn<QString>("text");
    // Rows with a report carry 0 here, which is not compared.
    QTest::addColumn<int>("value");      // when taken
    QTest::addColumn<QString>("report"); // when refused

    // All three settings run through the same rows. The text in "above" has to be one more than
    // the range's Max, and "inside" has to lie within it.
    const struct {
        const char* label;
        LayoutRange range;
        const char* inside;
        const char* above;
    } fields[] = {{"HusenSpace", HusenSpaceRange, "7", "101"},
                  {"BorderWidth", BorderWidthRange, "250", "1001"},
                  {"GridSize", GridSizeRange, "25", "1001"}};
    for (const auto& f : fields) {
        const QString label = QString::fromLatin1(f.label);
        // Only the bound goes through arg(). Label and typed text are joined with + further down,
        // so a text such as '%1%2' stays as typed in the expected report.
        const QString to = QStringLiteral(" is not a value from 0 to %1").arg(f.range.Max);
        // Fills the first two cells and returns the row, so each call must stream the other three
        // in column order: text, value, report.
        auto row = [&](const char* what) -> QTestData& {
            return QTest::addRow("%s %s", f.label, what) << label << f.range;
        };
        row("inside") << f.inside << QString(f.inside).toInt() << "";
        row("lower bound") << "0" << 0 << "";
        row("upper bound") << QString::number(f.range.Max) << f.range.Max << "";
        // For a Max of 100 the text is "  $64", for 1000 it is "  $3e8". Blanks in front are
        // accepted, whereas the "12 " row shows that one behind is refused.
        row("upper bound in hex, after blanks")
            << QStringLiteral("  $%1").arg(f.range.Max, 0, 16) << f.range.Max << "";
        row("minus zero") << "-0" << 0 << "";
        row("just below") << "-1" << 0 << label + ": '-1'" + to;
        row("just above") << f.above << 0 << label + ": '" + f.above + "'" + to;
        // The smallest int still parses, so the report names the range. 99999999999 does not fit
        // an int and is reported as no valid integer instead.
        row("far below") << "-2147483648" << 0 << label + ": '-2147483648'" + to;
        // All 32 bits set read as the int -1, so this is refused by the range and not as a
        // malformed number. The report quotes the text as typed, not the -1.
        row("hex wrapping negative") << "$FFFFFFFF" << 0 << label + ": '$FFFFFFFF'" + to;
        row("not a number") << "abc" << 0 << label + ": 'abc' is not a valid integer value";
        row("trailing blank") << "12 " << 0 << label + ": '12 ' is not a valid integer value";
        row("empty") << "" << 0 << label + ": '' is not a valid integer value";
        row("a placeholder-like text")
            << "%1%2" << 0 << label + ": '%1%2' is not a valid integer value";
        row("beyond int") << "99999999999" << 0
                          << label + ": '99999999999' is not a valid integer value";
    }
    // The whole report is spelled out here, independent of the pieces joined in the loop.
    QTest::newRow("the example: HusenSpace -30")
        << "HusenSpace" << HusenSpaceRange << "-30" << 0
        << "HusenSpace: '-30' is not a value from 0 to 100";
}

void TestLayout::typedSettings() {
    QFETCH(QString, label);
    QFETCH(LayoutRange, range);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, report);
    // An empty report marks a text that must be taken; the others must throw.
    if (report.isEmpty()) {
        QCOMPARE(RangedValueFromText(label, text, range), value);
        return;
    }
    try {
        RangedValueFromText(label, text, range);
        // Reached only if nothing was thrown. Without it, a refused text that was wrongly accepted
        // would pass the test.
        QFAIL("the text was taken");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(), report);
    }
}

// Out-of-range values that are refused when typed become the nearer bound here: -30 gives 0 and
// 101 gives 100 for HusenSpace.
void TestLayout::clampedSettings_data() {
    QTest::addColumn<LayoutRange>("range");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("HusenSpace inside") << HusenSpaceRange << 5 << 5;
    QTest::newRow("HusenSpace negative") << HusenSpaceRange << -30 << 0;
    QTest::newRow("HusenSpace too large") << HusenSpaceRange << 101 << 100;
    QTest::newRow("HusenSpace int min") << HusenSpaceRange << INT_MIN << 0;
    QTest::newRow("BorderWidth at its bound") << BorderWidthRange << 1000 << 1000;
    QTest::newRow("BorderWidth negative") << BorderWidthRange << -5 << 0;
    QTest::newRow("BorderWidth int max") << BorderWidthRange << INT_MAX << 1000;
    QTest::newRow("GridSize 0, no snapping") << GridSizeRange << 0 << 0;
    QTest::newRow("GridSize negative") << GridSizeRange << -7 << 0;
    QTest::newRow("GridSize too large") << GridSizeRange << 5000 << 1000;
}

void TestLayout::clampedSettings() {
    QFETCH(LayoutRange, range);
    QFETCH(int, stored);
    QFETCH(int, read);
    QCOMPARE(ClampToRange(stored, range), read);
}

void TestLayout::noteSides_data() {
    // Both functions raise a side to at least 8, but only the fitted one is capped at 4096: a side
    // of 10000 is fitted to 4096 and loaded as 10000.
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("fitted");
    QTest::addColumn<int>("loaded");
    QTest::newRow("negative (a negative margin)") << -40 << 8 << 8;
    QTest::newRow("0") << 0 << 8 << 8;
    QTest::newRow("1") << 1 << 8 << 8;
    QTest::newRow("7") << 7 << 8 << 8;
    QTest::newRow("8, the smallest") << 8 << 8 << 8;
    QTest::newRow("ordinary") << 178 << 178 << 178;
    QTest::newRow("4096, the largest fitted") << 4096 << 4096 << 4096;
    QTest::newRow("beyond the largest fitted") << 10000 << 4096 << 10000;
}

void TestLayout::noteSides() {
    QFETCH(int, side);
    QFETCH(int, fitted);
    QFETCH(int, loaded);
    QCOMPARE(FittedNoteSide(side), fitted);
    // LoadedNoteSide is checked from zero up; the -40 row tests fitting alone.
    if (side >= 0)
        QCOMPARE(LoadedNoteSide(side), loaded);
}

// The fit of a note to its text, whatever asks for it (the editor's Ok, a new
// margin, a text changed from outside): the text and a margin on every side.
void TestLayout::fittedSize_data() {
    // Each side is the text plus twice the margin, then limited to 8 to 4096: 28 + 2 * 5 = 38 and
    // 13 + 2 * 5 = 23.
    QTest::addColumn<int>("widest");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QSize>("size");
    QTest::newRow("one line, margin 5") << 28 << 13 << 5 << QSize(38, 23);
    QTest::newRow("the same text, margin 30: larger by 50 each way")
        << 28 << 13 << 30 << QSize(88, 73);
    QTest::newRow("the same text, margin 0") << 28 << 13 << 0 << QSize(28, 13);
    QTest::newRow("three lines") << 120 << 39 << 5 << QSize(130, 49);
    QTest::newRow("no text: the smallest note") << 0 << 0 << 0 << QSize(8, 8);
    QTest::newRow("no text, margin 30: the margins alone") << 0 << 0 << 30 << QSize(60, 60);
    // The sides are limited separately: 50010 becomes 4096 while the height stays 23.
    QTest::newRow("a line wider than can be drawn") << 50000 << 13 << 5 << QSize(4096, 23);
    // INT_MAX + 2000 does not fit an int. A sum that wrapped to a negative number would come out
    // as 8 instead of 4096.
    QTest::newRow("near the int range's end, no wrap")
        << INT_MAX << INT_MAX << 1000 << QSize(4096, 4096);
}

void TestLayout::fittedSize() {
    QFETCH(int, widest);
    QFETCH(int, height);
    QFETCH(int, margin);
    QFETCH(QSize, size);
    QCOMPARE(FittedNoteSize(widest, height, margin), size);
}

void TestLayout::placeOnScreen_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("screens");
    // Text, so that one column can hold either a new position or the answer that no move is
    // needed.
    QTest::addColumn<QString>("place"); // "x,y", or "stays"
    const QSize note(178, 33);
    const QList<QRect> one{Screen1024};
    const QList<QRect> two{Screen1024, RightScreen};

    // Wholly off to each side: moved the shortest way, wholly inside.
    QTest::newRow("off to the right") << QPoint(2500, 300) << note << one << "846,300";
    QTest::newRow("off to the left") << QPoint(-500, 300) << note << one << "0,300";
    QTest::newRow("off above") << QPoint(200, -100) << note << one << "200,0";
    QTest::newRow("off below") << QPoint(200, 5000) << note << one << "200,735";
    QTest::newRow("off beyond a corner") << QPoint(-900, -900) << note << one << "0,0";
    // Adding the width of 178 to this x would pass INT_MAX, so the right edge cannot be worked out
    // in int.
    QTest::newRow("at the far end of the int range")
        << QPoint(INT_MAX - 10, INT_MAX - 10) << note << one << "846,735";
    QTest::newRow("at the near end of the int range")
        << QPoint(INT_MIN, INT_MIN) << note << one << "0,0";

    // Partly visible: 16 by 16 pixels on a screen are enough.
    QTest::newRow("16 px in at the right") << QPoint(1008, 300) << note << one << "stays";
    QTest::newRow("15 px in at the right") << QPoint(1009, 300) << note << one << "846,300";
    // Here -162 + 178 = 16 columns show; at the top, -17 + 33 = 16 rows do.
    QTest::newRow("16 px in at the left") << QPoint(-162, 300) << note << one << "stays";
    QTest::newRow("15 px in at the left") << QPoint(-163, 300) << note << one << "0,300";
    QTest::newRow("16 px in at the top") << QPoint(200, -17) << note << one << "stays";
    QTest::newRow("15 px in at the top") << QPoint(200, -18) << note << one << "200,0";
    QTest::newRow("16 px in at the bottom") << QPoint(200, 752) << note << one << "stays";
    QTest::newRow("15 px in at the bottom") << QPoint(200, 753) << note << one << "200,735";
    // 768 - 753 = 15 rows are too few although 16 columns show, so both directions must reach the
    // limit.
    QTest::newRow("16 across but 15 down, in a corner")
        << QPoint(1008, 753) << note << one << "846,735";
    QTest::newRow("wholly inside") << QPoint(300, 300) << note << one << "stays";
    // An 8 by 8 note can never show 16 pixels, so being wholly visible has to be enough. In the
    // next row only 4 of its columns show, and it is moved.
    QTest::newRow("the smallest note, wholly inside")
        << QPoint(1016, 760) << QSize(8, 8) << one << "stays";
    QTest::newRow("the smallest note, half out")
        << QPoint(1020, 760) << QSize(8, 8) << one << "1016,760";
    // What a dock's band leaves of the screen counts, not the whole screen.
    QTest::newRow("under a dock's band")
        << QPoint(200, 0) << note << QList<QRect>{QRect(0, 24, 1024, 744)} << "200,24";

    // Several screens.
    QTest::newRow("on the second screen") << QPoint(2000, 900) << note << two << "stays";
    QTest::newRow("straddling two screens") << QPoint(950, 300) << note << two << "stays";
    QTest::newRow("beyond the second screen") << QPoint(2500, 300) << note << two << "2126,300";
    // Up to y = 735 is 165 pixels, right to x = 1024 is 224, so the first screen is nearer.
    QTest::newRow("below the shorter screen, up onto it")
        << QPoint(800, 900) << note << two << "800,735";
    // 861 + 178 - 1024 = 15 columns show on the taller screen, one too few. Going 163 right beats
    // going 15 left and 165 up.
    QTest::newRow("below the shorter screen, sideways onto the taller")
        << QPoint(861, 900) << note << two << "1024,900";
    QTest::newRow("off to the left of both") << QPoint(-500, 300) << note << two << "0,300";
    // From x = 935 both screens are 89 pixels away sideways and 109 upwards, so the order of the
    // list decides.
    QTest::newRow("a tie goes to the first screen")
        << QPoint(1024 - 89, 1100) << note << QList<QRect>{QRect(0, 0, 1024, 1024), RightScreen}
        << "846,991";
    QTest::newRow("a screen left of the primary")
        << QPoint(-3000, 100) << note << QList<QRect>{Screen1024, QRect(-1280, 0, 1280, 1024)}
        << "-1280,100";
    // The empty rectangle at x = 2400 is much nearer than the real screen and would win if it
    // counted.
    QTest::newRow("an empty area is no screen")
        << QPoint(2500, 300) << note << QList<QRect>{QRect(2400, 0, 0, 0), Screen1024} << "846,300";

    // Larger than the screen: its top-left edge on the screen's.
    QTest::newRow("wider than the screen, off to the right")
        << QPoint(3000, 100) << QSize(2000, 33) << one << "0,100";
    // Neither side fits, so x goes from 50 to 0 as well, though only the height was off the
    // screen.
    QTest::newRow("larger both ways, off above")
        << QPoint(50, -5000) << QSize(2000, 1000) << one << "0,0";
    // Enough of the note shows, so it stays even with its top-left corner outside.
    QTest::newRow("larger both ways, covering the screen")
        << QPoint(-10, -10) << QSize(2000, 1000) << one << "stays";

    // With nowhere to move it, the result is empty and the note keeps its position.
    QTest::newRow("no screen at all") << QPoint(2500, 300) << note << QList<QRect>{} << "stays";
}

void TestLayout::placeOnScreen() {
    QFETCH(QPoint, at);
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, screens);
    QFETCH(QString, place);
    // Position and size apart: a QRect cannot hold a right edge past the int range.
    const std::optional<QPoint> moved =
        PlaceOnScreen(at.x(), at.y(), size.width(), size.height(), screens);
    // An empty result becomes "stays", so a move that was not expected fails the comparison just
    // as a wrong position does.
    QCOMPARE(moved ? QStringLiteral("%1,%2").arg(moved->x()).arg(moved->y())
                   : QStringLiteral("stays"),
             place);
}

// No application object is created; the values and functions tested here must work without one.
QTEST_APPLESS_MAIN(TestLayout)
#include "test_layout.moc"
