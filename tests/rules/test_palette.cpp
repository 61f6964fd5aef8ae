/*
 * Checks the way of a palette file from bytes to colours, and the arithmetic of the strip of
 * swatches that shows them. SplitPaletteLines cuts the bytes into lines, and ParsePaletteLines
 * turns these into colours, a completeness flag and the first error; the default file is sent
 * through both in turn. The other two functions find the swatch under a point and the width of the
 * whole strip, mostly at the edges of integer arithmetic. Each test with a _data twin runs once
 * for each row of that table.
 */
#include "errors.h"
#include "palette.h"

#include <QTest>
#include <climits>

using Colors = QVector<TColor>;

class TestPalette : public QObject {
    Q_OBJECT

private slots:
    void defaultFileBytes();
    void splitPaletteLines_data();
    void splitPaletteLines();
    void parsePaletteLines_data();
    void parsePaletteLines();
    void paletteIndexAt_data();
    void paletteIndexAt();
    void paletteStripWidth_data();
    void paletteStripWidth();
};

void TestPalette::defaultFileBytes() {
    const QByteArray bytes = DefaultPaletteFileBytes();
    // Compares byte for byte, so the mixed case of the hex digits and the CR LF breaks are fixed
    // too.
    QCOMPARE(bytes, QByteArray("$8080FF\r\n$80ffff\r\n$80ff80\r\n$ff8080\r\n$ff80ff\r\n"
                               "$ffffff\r\n-16777201\r\n"));
    // Six hex lines of 9 bytes and a last one of 11, breaks included: 54 + 11 = 65.
    QCOMPARE(bytes.size(), 65);

    const PaletteParse parsed = ParsePaletteLines(SplitPaletteLines(bytes));
    QVERIFY(parsed.complete);
    // The negative decimal on the last line has to come back as clBtnFace.
    QCOMPARE(parsed.colors,
             (Colors{0x8080FF, 0x80FFFF, 0x80FF80, 0xFF8080, 0xFF80FF, 0xFFFFFF, clBtnFace}));
}

void TestPalette::splitPaletteLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("CR LF") << QByteArray("1\r\n2\r\n") << QStringList{"1", "2"};
    QTest::newRow("LF") << QByteArray("1\n2\n") << QStringList{"1", "2"};
    QTest::newRow("CR") << QByteArray("1\r2\r") << QStringList{"1", "2"};
    QTest::newRow("mixed") << QByteArray("1\r\n2\n3\r4") << QStringList{"1", "2", "3", "4"};
    // A final break ends the last line and does not open another, so "2" with or without one gives
    // the same lines. The next row has one break more and gets an empty line, which the parser
    // then rejects.
    QTest::newRow("no final break") << QByteArray("1\r\n2") << QStringList{"1", "2"};
    QTest::newRow("extra empty line") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    // The three bytes of the mark become three characters, and the parser later fails on that
    // line.
    QTest::newRow("UTF-8 mark stays in the first line")
        << QByteArray("\xEF\xBB\xBF$10\r\n")
        << QStringList{QStringLiteral("\u00EF\u00BB\u00BF$10")};
    // The length is given because the constructor would otherwise stop at the NUL. The literal is
    // split so that "\0" and the "3" after it are not read as one octal escape.
    QTest::newRow("NUL ends the text") << QByteArray("1\r\n2\0"
                                                     "3\r\n4\r\n",
                                                     10)
                                       << QStringList{"1", "2"};
    QTest::newRow("NUL first") << QByteArray("\0"
                                             "1\r\n",
                                             4)
                               << QStringList{};
    QTest::newRow("bytes are Latin-1")
        << QByteArray("\xE9\xFF") << QStringList{QStringLiteral("\u00E9\u00FF")};
}

void TestPalette::splitPaletteLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitPaletteLines(bytes), lines);
}

void TestPalette::parsePaletteLines_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Colors>("colors");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("error");

    QTest::newRow("no lines") << QStringList{} << Colors{} << true << "";
    // The three accepted forms: hex after a dollar sign, decimal, and negative decimal.
    QTest::newRow("all valid") << QStringList{"$FF", "16", "-16777201"}
                               << Colors{0xFF, 16, clBtnFace} << true << "";
    // The list of colours keeps the length of the list of lines. Reading stops at the first bad
    // line, so the valid "3" after it is left at 0 as well.
    QTest::newRow("bad line in the middle") << QStringList{"1", "blue", "3"} << Colors{1, 0, 0}
                                            << false << "'blue' is not a valid integer value";
    QTest::newRow("only the first error counts") << QStringList{"1", "x", "y"} << Colors{1, 0, 0}
                                                 << false << "'x' is not a valid integer value";
    QTest::newRow("extra empty line")
        << QStringList{"7", ""} << Colors{7, 0} << false << "'' is not a valid integer value";
    QTest::newRow("UTF-8 mark on the first line")
        << QStringList{QStringLiteral("\u00EF\u00BB\u00BF$10"), "5"} << Colors{0, 0} << false
        << QStringLiteral("'\u00EF\u00BB\u00BF$10' is not a valid integer value");
}

void TestPalette::parsePaletteLines() {
    QFETCH(QStringList, lines);
    QFETCH(Colors, colors);
    QFETCH(bool, complete);
    QFETCH(QString, error);

    const PaletteParse parsed = ParsePaletteLines(lines);
    QCOMPARE(parsed.colors, colors);
    QCOMPARE(parsed.complete, complete);
    QCOMPARE(parsed.error, error);
}

void TestPalette::paletteIndexAt_data() {
    QTest::addColumn<int>("clientX");
    QTest::addColumn<int>("swatchSize");
    QTest::addColumn<int>("index");

    QTest::newRow("first swatch") << 0 << 24 << 0;
    QTest::newRow("last pixel of first swatch") << 23 << 24 << 0;
    QTest::newRow("second swatch") << 47 << 24 << 1;
    // 168 / 24 = 7, one past the last of seven swatches. The function is not told how many there
    // are, so its result may lie beyond the list.
    QTest::newRow("past the last swatch") << 168 << 24 << 7;
    // Integer division rounds toward zero: -5 / 24 is 0, so a point just left of the bar counts as
    // the first swatch. Only from -24 on does the index turn negative.
    QTest::newRow("left of the bar truncates to zero") << -5 << 24 << 0;
    QTest::newRow("further left") << -30 << 24 << -1;
    // A width of 0 must be caught before the division.
    QTest::newRow("no swatch width") << 50 << 0 << -1;
    // The true quotient is one more than INT_MAX, so it is held at that limit instead of
    // overflowing.
    QTest::newRow("most negative over -1") << INT_MIN << -1 << INT_MAX;
}

void TestPalette::paletteIndexAt() {
    QFETCH(int, clientX);
    QFETCH(int, swatchSize);
    QFETCH(int, index);
    QCOMPARE(PaletteIndexAt(clientX, swatchSize), index);
}

void TestPalette::paletteStripWidth_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("swatchSize");
    QTest::addColumn<int>("width"); // -1: refused
    QTest::newRow("seven colours") << qint64(7) << 24 << 168;
    QTest::newRow("no colours") << qint64(0) << 24 << 0;
    // 699050 x 24 = 16777200 is still accepted; one colour more makes 16777224 and is refused.
    QTest::newRow("as many as fit") << qint64(699050) << 24 << 16777200;
    QTest::newRow("one more than fit") << qint64(699051) << 24 << -1;
    QTest::newRow("tens of millions") << qint64(30000000) << 24 << -1;
    // The product is 2147483664, just past the int range. Computed in int it could wrap to a
    // negative width and slip under the limit.
    QTest::newRow("int overflow of count x 24") << qint64(89478486) << 24 << -1;
    // Cut down to 32 bits this count would be 0 and would pass as an empty strip.
    QTest::newRow("count past 32 bits") << (qint64(1) << 32) << 24 << -1;
    // The limit applies to the width, not the count: 30000000 x 0 is 0 and is accepted.
    QTest::newRow("no swatch size") << qint64(30000000) << 0 << 0;
}

void TestPalette::paletteStripWidth() {
    QFETCH(qint64, count);
    QFETCH(int, swatchSize);
    QFETCH(int, width);
    if (width >= 0) {
        QCOMPARE(PaletteStripWidth(count, swatchSize, "p.colors"), width);
        return;
    }
    // QFAIL leaves the test if nothing is thrown. The message must name the file, the count and
    // the largest count that fits; 699050 holds for swatches of 24 only, so a refused row needs
    // that size.
    try {
        PaletteStripWidth(count, swatchSize, "p.colors");
        QFAIL("no error");
    } catch (const EOutOfResources& e) {
        QVERIFY2(e.Message().contains("\"p.colors\""), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QString::number(count)), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains("699050"), qPrintable(e.Message()));
    }
}

QTEST_GUILESS_MAIN(TestPalette)
#include "test_palette.moc"
