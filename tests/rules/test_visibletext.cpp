// How much of a note's text its picture draws.

#include "visibletext.h"

#include <QtTest>

class TestVisibleText : public QObject {
    Q_OBJECT
private slots:
    // The rows fit a limit of two characters for each pixel of width plus 64: 178 gives 2 * 178 +
    // 64 = 420, and 300 gives 664. The result is the smaller of that limit and the length, and a
    // width below zero is taken as 0.
    void drawnLength_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<int>("width");
        QTest::addColumn<qsizetype>("drawn");
        // The casts are needed because Qt Test requires the type of a value to match its column
        // exactly.
        QTest::newRow("a short line, whole") << qsizetype(12) << 178 << qsizetype(12);
        QTest::newRow("an empty line") << qsizetype(0) << 178 << qsizetype(0);
        QTest::newRow("as long as can show, whole") << qsizetype(420) << 178 << qsizetype(420);
        QTest::newRow("one more, cut") << qsizetype(421) << 178 << qsizetype(420);
        QTest::newRow("200 MB on one line")
            << qsizetype(200) * 1024 * 1024 << 300 << qsizetype(664);
        QTest::newRow("no width: the marks only") << qsizetype(1000) << 0 << qsizetype(64);
        QTest::newRow("a negative width counts as none") << qsizetype(1000) << -5 << qsizetype(64);
        QTest::newRow("the widest window") << qsizetype(1) << 32767 << qsizetype(1);
    }
    void drawnLength() {
        QFETCH(qsizetype, length);
        QFETCH(int, width);
        QFETCH(qsizetype, drawn);
        QCOMPARE(DrawnLength(length, width), drawn);
    }

    // A line can show while its top is less than the height of the picture. With a height of 140,
    // pixel rows run from 0 to 139, so 140 is the first top that is out of sight.
    void lineCanShow_data() {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("shows");
        QTest::newRow("at the margin") << 5 << 140 << true;
        QTest::newRow("its last pixel row") << 139 << 140 << true;
        QTest::newRow("below the picture") << 140 << 140 << false;
        QTest::newRow("far below") << 4000000 << 140 << false;
    }
    void lineCanShow() {
        QFETCH(int, top);
        QFETCH(int, height);
        QFETCH(bool, shows);
        QCOMPARE(LineCanShow(top, height), shows);
    }
};

QTEST_MAIN(TestVisibleText)
#include "test_visibletext.moc"
