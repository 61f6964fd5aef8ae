/*
 * Checks the in-place reduction of a 24-bit image, in which each 4x4 block becomes one pixel
 * holding the truncated average of each channel. The filter gets at pixels only through a function
 * that returns the address of a row, so TestImage can place rows anywhere in its buffer. The
 * larger tests paint a pattern whose block averages are known in advance, run the filter, and then
 * compare the output as well as the bytes the filter had no business changing. Small blocks with
 * hand-computed sums cover the rounding, and empty or negative sizes must cause no row to be
 * fetched at all.
 */
#include "boxfilter.h"

#include <QTest>
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

using Block = QList<int>; // 16 channel values of a 4x4 block, row by row

namespace {

// A 24-bit image whose rows live in one buffer at row `order[y]`, `stride` bytes
// apart; stride may exceed the row so bytes past each row can be watched.
struct TestImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    // It must stay a permutation of 0 to height - 1. With a repeated entry two image rows would
    // share the same bytes, and a larger one would point past the buffer.
    std::vector<int> order;
    std::vector<uint8_t> bytes;

    // The padding makes the stride differ from the row length: a width of 4 gives 12 pixel bytes
    // and a stride of 17. Code that took rows to be tightly packed would land on the wrong bytes.
    TestImage(int w, int h, int padding = 5) : width(w), height(h), stride(w * 3 + padding) {
        order.resize(static_cast<size_t>(h));
        std::iota(order.begin(), order.end(), 0);
        // FillBlocks writes only pixels, so the padding keeps this value, and a stray write of
        // another value there shows up.
        bytes.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0xA5);
    }
    uint8_t* Row(int y) { return bytes.data() + Offset(y); }
    const uint8_t* Row(int y) const { return bytes.data() + Offset(y); }
    size_t Offset(int y) const {
        return static_cast<size_t>(order[static_cast<size_t>(y)]) * stride;
    }
    uint8_t* Pixel(int x, int y) { return Row(y) + 3 * x; }
    auto RowFunction() {
        // The function holds a pointer to this image, so it must not outlive the image, and it
        // reads the order as it is at the time of the call.
        return [this](int y) { return Row(y); };
    }
};

// Per-block channel value, different for every block and channel, plus offsets
// within the block that add up to zero. A block's average is then exactly its base
// value, and reading a neighbouring row, column or channel changes the result.
int BaseValue(int bx, int by, int channel) {
    // The result lies between 20 and 219, so the offsets of -9 to 9 added later keep every byte
    // between 11 and 228 and nothing wraps. For block (1, 2) and channel 1 it is 20 + (7 + 26 +
    // 50) = 103.
    return 20 + (bx * 7 + by * 13 + channel * 50) % 200;
}
int OffsetInBlock(int x, int y) {
    static constexpr std::array<int, 4> columnOffset{-3, -1, 1, 3};
    static constexpr std::array<int, 4> rowOffset{-6, -2, 2, 6};
    // Pixel (5, 2) is column 1 and row 2 of its block, so its offset is -1 + 2 = 1. The four
    // column offsets cancel out, as do the four row offsets, so the 16 pixels sum to exactly 16
    // times the base value.
    return columnOffset[static_cast<size_t>(x % 4)] + rowOffset[static_cast<size_t>(y % 4)];
}

void FillBlocks(TestImage& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                image.Pixel(x, y)[channel] =
                    static_cast<uint8_t>(BaseValue(x / 4, y / 4, channel) + OffsetInBlock(x, y));
            }
        }
    }
}

// Reduces `image` in place and checks every output pixel and that the bytes past
// each output row are unchanged.
void CheckReduction(TestImage& image) {
    // The callers pass sizes that are multiples of 4, so no source pixels are left over.
    const int outWidth = image.width / 4;
    const int outHeight = image.height / 4;
    FillBlocks(image);
    // The copy owns its own bytes and must be taken after the pattern is painted and before the
    // filter runs, as it is the record of what should stay unchanged.
    const TestImage before = image;

    BoxFilter4x4InPlace(outWidth, outHeight, image.RowFunction());

    for (int r = 0; r < outHeight; ++r) {
        for (int c = 0; c < outWidth; ++c) {
            for (int channel = 0; channel < 3; ++channel) {
                const int actual = image.Pixel(c, r)[channel];
                const int expected = BaseValue(c, r, channel);
                if (actual != expected) {
                    // This macro returns from CheckReduction only, not from the test that called
                    // it. Both callers have the call as their last statement, so nothing runs on
                    // after a failure.
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) channel %3: %4, expected %5")
                                         .arg(c)
                                         .arg(r)
                                         .arg(channel)
                                         .arg(actual)
                                         .arg(expected)));
                }
            }
        }
    }
    for (int y = 0; y < image.height; ++y) {
        // An output row may change only in its first outWidth pixels, and a row below the output
        // not at all. For 8x8 to 2x2, rows 0 and 1 are compared from byte 6 and rows 2 to 7 from
        // byte 0, so leftover source pixels may not serve as scratch space.
        const int from = y < outHeight ? outWidth * 3 : 0;
        const uint8_t* now = image.Row(y);
        const uint8_t* was = before.Row(y);
        QVERIFY2(std::equal(now + from, now + image.stride, was + from),
                 qPrintable(QStringLiteral("row %1 changed outside the output").arg(y)));
    }
}

} // namespace

class TestBoxFilter : public QObject {
    Q_OBJECT

private slots:
    void averagesOneBlock_data();
    void averagesOneBlock();
    void reducesInPlace_data();
    void reducesInPlace();
    void rowsAnywhereInMemory();
    void emptySizeTouchesNothing_data();
    void emptySizeTouchesNothing();
};

void TestBoxFilter::averagesOneBlock_data() {
    QTest::addColumn<Block>("blue");
    QTest::addColumn<Block>("green");
    QTest::addColumn<Block>("red");
    QTest::addColumn<QList<int>>("expected");

    const Block zeros(16, 0);
    const Block full(16, 255);
    Block halfFull(16, 0);
    // Eight values of 255 sum to 2040, and 2040 / 16 = 127.5, which must give 127 and not 128.
    std::fill(halfFull.begin(), halfFull.begin() + 8, 255);
    Block ramp(16);
    std::iota(ramp.begin(), ramp.end(), 0); // sums to 120
    Block fifteen(16, 0);
    // A sum of 15 is the largest that still truncates to 0.
    fifteen[5] = 15;
    Block sixteen(16, 0);
    // The value sits in the last pixel of the block, so the average of 1 comes out only if that
    // pixel is counted.
    sixteen[15] = 16;

    QTest::newRow("half 255, half 0 truncates")
        << halfFull << zeros << full << QList<int>{127, 0, 255};
    QTest::newRow("all 255") << full << full << full << QList<int>{255, 255, 255};
    QTest::newRow("uniform values kept")
        << Block(16, 77) << Block(16, 1) << Block(16, 200) << QList<int>{77, 1, 200};
    QTest::newRow("sum 15 truncates to 0") << fifteen << sixteen << ramp << QList<int>{0, 1, 7};
}

void TestBoxFilter::averagesOneBlock() {
    QFETCH(Block, blue);
    QFETCH(Block, green);
    QFETCH(Block, red);
    QFETCH(QList<int>, expected);

    TestImage image(4, 4);
    for (int i = 0; i < 16; ++i) {
        uint8_t* p = image.Pixel(i % 4, i / 4);
        p[0] = static_cast<uint8_t>(blue[i]);
        p[1] = static_cast<uint8_t>(green[i]);
        p[2] = static_cast<uint8_t>(red[i]);
    }
    BoxFilter4x4InPlace(1, 1, image.RowFunction());
    const uint8_t* out = image.Pixel(0, 0);
    // The extra parentheses keep the commas of the list from being read as separators between the
    // macro's arguments.
    QCOMPARE((QList<int>{out[0], out[1], out[2]}), expected);
}

void TestBoxFilter::reducesInPlace_data() {
    QTest::addColumn<int>("outWidth");
    QTest::addColumn<int>("outHeight");

    QTest::newRow("8x8 to 2x2") << 2 << 2;
    QTest::newRow("one column") << 1 << 3;
    QTest::newRow("one row") << 5 << 1;
    QTest::newRow("odd width") << 7 << 2;
    // The sizes are those of the output. The source is four times as large each way, so this row
    // reduces an image of 28x8 pixels.
    QTest::newRow("64 wide") << 64 << 2;
    QTest::newRow("65 wide") << 65 << 2;
    QTest::newRow("wide and tall") << 150 << 9;
}

void TestBoxFilter::reducesInPlace() {
    QFETCH(int, outWidth);
    QFETCH(int, outHeight);
    TestImage image(outWidth * 4, outHeight * 4);
    CheckReduction(image);
}

void TestBoxFilter::rowsAnywhereInMemory() {
    // Rows stored bottom-up, then interleaved: row y of the image is not where the
    // buffer's layout would put it.
    TestImage image(5 * 4, 3 * 4, 7);
    // Reversing 12 rows gives 11, 10, 9, 8 and so on, and swapping neighbours then gives 10, 11,
    // 8, 9. Image row 0 thus lies at buffer row 10, and the step between rows changes from one row
    // to the next.
    std::reverse(image.order.begin(), image.order.end());
    for (size_t i = 0; i + 1 < image.order.size(); i += 2) {
        std::swap(image.order[i], image.order[i + 1]);
    }
    CheckReduction(image);
}

void TestBoxFilter::emptySizeTouchesNothing_data() {
    QTest::addColumn<int>("outWidth");
    QTest::addColumn<int>("outHeight");

    QTest::newRow("both zero") << 0 << 0;
    QTest::newRow("zero width") << 0 << 3;
    QTest::newRow("zero height") << 3 << 0;
    QTest::newRow("negative width") << -1 << 2;
    QTest::newRow("negative height") << 2 << -5;
}

void TestBoxFilter::emptySizeTouchesNothing() {
    QFETCH(int, outWidth);
    QFETCH(int, outHeight);

    TestImage image(12, 12);
    FillBlocks(image);
    const std::vector<uint8_t> before = image.bytes;
    int rowsFetched = 0;
    // The row function counts its calls, because even asking for a row counts as a failure for an
    // empty size. Comparing bytes alone would not notice a row that was only read.
    BoxFilter4x4InPlace(outWidth, outHeight, [&](int y) {
        ++rowsFetched;
        return image.Row(y);
    });
    QCOMPARE(rowsFetched, 0);
    QVERIFY(image.bytes == before);
}

QTEST_GUILESS_MAIN(TestBoxFilter)
#include "test_boxfilter.moc"
