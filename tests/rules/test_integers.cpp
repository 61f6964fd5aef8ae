/*
 * Checks whole-number rules where rounding, sign or overflow decides the result: snapping,
 * scaling, font sizes, a slider, window placement and a timer's next step. Each test is a pair of
 * slots: the one ending in _data fills a table, and Qt Test then runs its partner once for each
 * row. The partner fetches the columns by name and compares the result with the expected one. No
 * state is shared between tests, so a new case needs just a new row.
 */
#include "editorgeometry.h"
#include "fontmath.h"
#include "grid.h"
#include "hidetimer.h"

#include <QTest>
#include <climits>

class TestIntegers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name at run time, so renaming a test means renaming its _data
    // slot with it.
    void snapDown_data();
    void snapDown();
    void mulDiv_data();
    void mulDiv();
    void fontHeightAndSize_data();
    void fontHeightAndSize();
    void alphaTrackPosition_data();
    void alphaTrackPosition();
    void placeEditor_data();
    void placeEditor();
    void decideTick_data();
    void decideTick();
};

// The remainder is dropped, so values move toward zero on both sides: 37 becomes 30, but -17
// becomes -10, not -20. The sign of the grid does not matter.
void TestIntegers::snapDown_data() {
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("expected");

    QTest::newRow("37") << 37 << 10 << 30;
    QTest::newRow("123") << 123 << 10 << 120;
    QTest::newRow("45") << 45 << 10 << 40;
    QTest::newRow("9") << 9 << 10 << 0;
    QTest::newRow("on the grid") << 40 << 10 << 40;
    QTest::newRow("-7 moves up to 0") << -7 << 10 << 0;
    QTest::newRow("-5 moves up to 0") << -5 << 10 << 0;
    QTest::newRow("-17 moves up") << -17 << 10 << -10;
    QTest::newRow("-20 on the grid") << -20 << 10 << -20;
    QTest::newRow("negative grid as positive") << 37 << -10 << 30;
    QTest::newRow("negative grid, negative v") << -17 << -10 << -10;
    // A grid of 0 means no snapping; dividing by it would be undefined.
    QTest::newRow("grid 0 leaves v") << 37 << 0 << 37;
    QTest::newRow("grid 1") << -37 << 1 << -37;
    // INT_MIN % -1 overflows in C++ although the remainder is mathematically 0, so this pair needs
    // care in the function.
    QTest::newRow("int min, grid -1") << INT_MIN << -1 << INT_MIN;
    // The last digit goes: -2147483648 has the remainder -8 and ends at -2147483640.
    QTest::newRow("int min, grid 10") << INT_MIN << 10 << -2147483640;
    QTest::newRow("int max, grid 10") << INT_MAX << 10 << 2147483640;
    // The magnitude of INT_MIN does not fit an int, so negating the grid as an int would overflow.
    // 5 is less than one step of that size, hence 0.
    QTest::newRow("grid int min") << 5 << INT_MIN << 0;
}

void TestIntegers::snapDown() {
    QFETCH(int, v);
    QFETCH(int, grid);
    QFETCH(int, expected);
    QCOMPARE(SnapDown(v, grid), expected);
}

// The result is a * b / c, rounded to nearest with halves away from zero: 5 * 1 / 2 is 2.5 and
// gives 3, and -2.5 gives -3.
void TestIntegers::mulDiv_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("expected");

    QTest::newRow("exact") << 6 << 4 << 3 << 8;
    QTest::newRow("below half rounds down") << 4 << 1 << 3 << 1;
    QTest::newRow("above half rounds up") << 5 << 1 << 3 << 2;
    QTest::newRow("half rounds away from zero") << 5 << 1 << 2 << 3;
    QTest::newRow("negative half rounds away from zero") << -5 << 1 << 2 << -3;
    QTest::newRow("negative divisor") << 5 << 1 << -2 << -3;
    QTest::newRow("both negative") << -5 << 1 << -2 << 3;
    QTest::newRow("negative below half") << -4 << 1 << 3 << -1;
    QTest::newRow("product needs 64 bits") << INT_MAX << INT_MAX << INT_MAX << INT_MAX;
    // Failure is reported as -1, which is also a proper result: -4 * 1 / 3 above gives -1 too. A
    // caller cannot tell them apart by the value alone.
    QTest::newRow("zero divisor") << 5 << 7 << 0 << -1;
    QTest::newRow("result too large") << INT_MAX << 2 << 1 << -1;
}

void TestIntegers::mulDiv() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, expected);
    QCOMPARE(MulDiv(a, b, c), expected);
}

// Heights are negative and follow points * ppi / 72, rounded: 8 * 96 / 72 is 10.67, so -11. Going
// back, 11 * 72 / 96 is 8.25, so 8 again.
void TestIntegers::fontHeightAndSize_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("height");

    QTest::newRow("8 pt") << 8 << 96 << -11;
    QTest::newRow("10 pt") << 10 << 96 << -13;
    QTest::newRow("12 pt") << 12 << 96 << -16;
    QTest::newRow("32 pt") << 32 << 96 << -43;
    QTest::newRow("10 pt at 120 ppi") << 10 << 120 << -17;
}

// Heights round-trip to the same point sizes at these resolutions.
void TestIntegers::fontHeightAndSize() {
    QFETCH(int, points);
    QFETCH(int, ppi);
    QFETCH(int, height);
    QCOMPARE(FontHeightFromSize(points, ppi), height);
    QCOMPARE(FontSizeFromHeight(height, ppi), points);
    // The forms without a resolution must agree with 96 ppi.
    if (ppi == 96) {
        QCOMPARE(FontHeightFromSize(points), height);
        QCOMPARE(FontSizeFromHeight(height), points);
    }
}

// The expected positions fit (alpha + 1) / 32 without the fraction: 100 gives 101 / 32, so 3. The
// way back fits position * 32 - 1, here 95, so a round trip may lower the alpha.
void TestIntegers::alphaTrackPosition_data() {
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("alphaBack");

    // At position 0 that formula gives -1, which is 255 in eight bits.
    QTest::newRow("transparent wraps to opaque") << 0 << 0 << 255;
    QTest::newRow("30") << 30 << 0 << 255;
    QTest::newRow("31") << 31 << 1 << 31;
    QTest::newRow("62") << 62 << 1 << 31;
    QTest::newRow("63") << 63 << 2 << 63;
    QTest::newRow("100") << 100 << 3 << 95;
    QTest::newRow("223") << 223 << 7 << 223;
    QTest::newRow("254") << 254 << 7 << 223;
    QTest::newRow("opaque") << 255 << 8 << 255;
}

void TestIntegers::alphaTrackPosition() {
    QFETCH(int, alpha);
    QFETCH(int, position);
    QFETCH(int, alphaBack);
    QCOMPARE(AlphaToTrackPosition(alpha), position);
    QCOMPARE(TrackPositionToAlpha(position), alphaBack);
}

// The editor opens at the note unless it would pass the right or bottom edge; the furthest
// position here is 1920 - 300 = 1620 across and 1080 - 200 = 880 down.
void TestIntegers::placeEditor_data() {
    QTest::addColumn<QPoint>("note");
    QTest::addColumn<QSize>("editor");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("expected");

    const QSize editor(300, 200);
    const QSize screen(1920, 1080);
    QTest::newRow("fits") << QPoint(100, 50) << editor << screen << QPoint(100, 50);
    QTest::newRow("exactly at the right edge")
        << QPoint(1620, 50) << editor << screen << QPoint(1620, 50);
    QTest::newRow("near the right edge")
        << QPoint(1700, 50) << editor << screen << QPoint(1620, 50);
    QTest::newRow("near the bottom edge")
        << QPoint(100, 1000) << editor << screen << QPoint(100, 880);
    QTest::newRow("near the corner") << QPoint(1900, 1070) << editor << screen << QPoint(1620, 880);
    QTest::newRow("negative coordinates") << QPoint(-40, -10) << editor << screen << QPoint(0, 0);
    QTest::newRow("on a display to the right")
        << QPoint(2000, 300) << editor << screen << QPoint(1620, 300);
    // 1920 - 2000 is -80, so the limit at 0 must win over the one at the far edge; the top-left
    // corner then stays in view.
    QTest::newRow("editor larger than the screen")
        << QPoint(10, 10) << QSize(2000, 1200) << screen << QPoint(0, 0);
}

void TestIntegers::placeEditor() {
    QFETCH(QPoint, note);
    QFETCH(QSize, editor);
    QFETCH(QSize, screen);
    QFETCH(QPoint, expected);
    QCOMPARE(PlaceEditor(note.x(), note.y(), editor.width(), editor.height(), screen.width(),
                         screen.height()),
             expected);
}

// A pending deletion wins over the countdown. Id 0 is a real note, so -1 stands for none, and a
// test for nonzero would miss the first row.
void TestIntegers::decideTick_data() {
    QTest::addColumn<int>("pendingDeleteId");
    QTest::addColumn<int>("hideCountdown");
    // The enum travels as an int, so the column needs no meta-type of its own.
    QTest::addColumn<int>("action");

    QTest::newRow("deletion first") << 0 << 5 << int(TickAction::DeletePending);
    QTest::newRow("deletion, countdown over") << 3 << 0 << int(TickAction::DeletePending);
    QTest::newRow("counting down") << -1 << 1 << int(TickAction::CountDown);
    QTest::newRow("countdown over") << -1 << 0 << int(TickAction::HideOuters);
    QTest::newRow("countdown below zero") << -1 << -3 << int(TickAction::HideOuters);
}

void TestIntegers::decideTick() {
    QFETCH(int, pendingDeleteId);
    QFETCH(int, hideCountdown);
    QFETCH(int, action);
    QCOMPARE(int(DecideTick(pendingDeleteId, hideCountdown)), action);
}

// Runs without a GUI application. The .moc file included after it holds the meta-object code that
// Q_OBJECT needs for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestIntegers)
#include "test_integers.moc"
