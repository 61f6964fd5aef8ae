/*
 * Checks how a colour value splits into channels and how it is darkened by a factor. Red is the
 * lowest byte, followed by green and blue, and a top byte of $FF marks a system colour whose index
 * takes the place of red. Darkening is expected to round the exact product of channel and factor,
 * with ties going to the even number, and to keep the low byte of the result. A table fixes chosen
 * cases by hand, and a long run over random factors compares the red channel with a reference
 * computed in long double.
 */
#include "color.h"
#include "darkencolor.h"

#include <QRandomGenerator>
#include <QTest>
#include <cfloat>
#include <cmath>
#include <limits>

class TestColor : public QObject {
    Q_OBJECT

private slots:
    void channels_data();
    void channels();
    void darkenColor_data();
    void darkenColor();
    void darkenMatchesExactProduct();
};

void TestColor::channels_data() {
    QTest::addColumn<TColor>("color");
    QTest::addColumn<bool>("system");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    // The index is the low byte even for a plain colour, so it equals red in every row. Only
    // IsSystemColor tells whether it means anything as an index.
    QTest::newRow("red") << clRed << false << 0xFF << 0xFF << 0 << 0;
    QTest::newRow("white") << clWhite << false << 0xFF << 0xFF << 0xFF << 0xFF;
    QTest::newRow("mixed channels")
        << RGBColor(0x12, 0x34, 0x56) << false << 0x12 << 0x12 << 0x34 << 0x56;
    QTest::newRow("button face") << clBtnFace << true << 15 << 15 << 0 << 0;
    QTest::newRow("highlight") << clHighlight << true << 13 << 13 << 0 << 0;
    QTest::newRow("top byte not $FF is plain") << TColor(0x7F000001) << false << 1 << 1 << 0 << 0;
}

void TestColor::channels() {
    QFETCH(TColor, color);
    QFETCH(bool, system);
    QFETCH(int, index);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    QCOMPARE(IsSystemColor(color), system);
    QCOMPARE(SystemColorIndex(color), index);
    QCOMPARE(RedOf(color), red);
    QCOMPARE(GreenOf(color), green);
    QCOMPARE(BlueOf(color), blue);
}

void TestColor::darkenColor_data() {
    QTest::addColumn<TColor>("color");
    QTest::addColumn<double>("factor");
    QTest::addColumn<TColor>("expected");

    // 0.7 as a double lies just below seven tenths: 5 * 0.7 is 3.4999... and gives
    // 3, where the rounded double product 3.5 would give 4.
    QTest::newRow("0.7: 5, 15, 25") << RGBColor(5, 15, 25) << 0.7 << RGBColor(3, 10, 17);
    QTest::newRow("0.7: 35, 255, 10") << RGBColor(35, 255, 10) << 0.7 << RGBColor(24, 178, 7);
    QTest::newRow("0.7: 100, 128, 200") << RGBColor(100, 128, 200) << 0.7 << RGBColor(70, 90, 140);
    QTest::newRow("0.7: white") << clWhite << 0.7 << RGBColor(178, 178, 178);
    // The index 15 is treated as a red value: 15 * 0.7 lies just below 10.5 and gives 10. The
    // system mark is lost, so the result is a plain, nearly black colour.
    QTest::newRow("system colour index scaled as red") << clBtnFace << 0.7 << TColor(10);
    QTest::newRow("top byte dropped") << TColor(0x7F102030) << 1.0 << TColor(0x102030);
    // The products are 2.5, 3.5 and 0.5, which go to the even neighbours 2, 4 and 0.
    QTest::newRow("0.5 ties to even: 5, 7, 1") << RGBColor(5, 7, 1) << 0.5 << RGBColor(2, 4, 0);
    QTest::newRow("0.5 ties to even: 3, 255, 9")
        << RGBColor(3, 255, 9) << 0.5 << RGBColor(2, 128, 4);
    QTest::newRow("factor 0") << clWhite << 0.0 << clBlack;
    // Channels are not capped at 255: 200 * 2 = 400 leaves 400 - 256 = 144, and 128 * 2 = 256
    // leaves 0.
    QTest::newRow("factor 2 keeps the low byte")
        << RGBColor(200, 100, 128) << 2.0 << RGBColor(144, 200, 0);
    // A product of -1 becomes 255 and -2 becomes 254, as in the low byte of a two's complement
    // number.
    QTest::newRow("negative factor wraps") << RGBColor(1, 2, 0) << -1.0 << RGBColor(255, 254, 0);
    // 255 * (2^45 + 1/2) is halfway between two integers far beyond the double's
    // fraction bits; the even one ends in ...128.
    QTest::newRow("huge product, exact tie")
        << RGBColor(255, 0, 0) << (0x1p45 + 0.5) << RGBColor(128, 0, 0);
    QTest::newRow("non-finite factor")
        << clWhite << std::numeric_limits<double>::infinity() << clBlack;
}

void TestColor::darkenColor() {
    QFETCH(TColor, color);
    QFETCH(double, factor);
    QFETCH(TColor, expected);
    QCOMPARE(DarkenColor(color, factor), expected);
}

// Compares every channel value with a reference computed in a wider type, over
// factors of many sizes, including ones that put the product exactly halfway.
void TestColor::darkenMatchesExactProduct() {
    // A channel value takes 8 bits and a double's fraction 53, so the exact product needs up to 61
    // bits. With fewer, the reference itself would be rounded twice.
    if (LDBL_MANT_DIG < 64) {
        QSKIP("long double cannot hold the exact product here");
    }
    auto reference = [](int v, double factor) {
        // The cast has to come before the multiplication. A product formed in double could already
        // be rounded onto a tie. In the default rounding mode nearbyint sends ties to the even
        // number.
        const long double rounded = std::nearbyint(static_cast<long double>(v) * factor);
        long double low = std::fmod(rounded, 256.0L);
        // fmod keeps the sign of its first argument, so -1 stays -1 and needs 256 added to become
        // 255.
        if (low < 0) {
            low += 256.0L;
        }
        return static_cast<int>(low);
    };
    // The fixed seed gives the same factors on every run, so a failure can be repeated.
    QRandomGenerator random(20240601);
    for (int i = 0; i < 3000; ++i) {
        // The upper bound is excluded, so exponents run from -10 to 69, and with a base between
        // 0.5 and 1.5 the factors reach from tiny to far beyond 2^64.
        const int exponent = random.bounded(-10, 70);
        double factor = std::ldexp(random.generateDouble() + 0.5, exponent);
        if (i % 3 == 0) {
            // A multiple of 1/512 makes exact halves likely for some channel values.
            factor = std::ldexp(std::floor(factor * 512.0) + 0.5, -9);
        }
        if (i % 2 == 0) {
            factor = -factor;
        }
        for (int v = 0; v < 256; ++v) {
            const int actual = RedOf(DarkenColor(RGBColor(v, 0, 0), factor));
            if (actual != reference(v, factor)) {
                QFAIL(qPrintable(QStringLiteral("%1 * %2: got %3, expected %4")
                                     .arg(v)
                                     .arg(factor, 0, 'a')
                                     .arg(actual)
                                     .arg(reference(v, factor))));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestColor)
#include "test_color.moc"
