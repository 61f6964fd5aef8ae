// Logical pixels on screens with more device pixels to the logical pixel:
// whole device pixels, sides that meet, and window sizes as Qt makes them.

#include "devicepixels.h"

#include <QSize>
#include <QTest>

class TestDevicePixels : public QObject {
    Q_OBJECT

private slots:
    void edges_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("device");
        QTest::newRow("ratio 1 keeps every pixel") << 1.0 << 177 << 177;
        QTest::newRow("ratio 1, negative") << 1.0 << -21 << -21;
        QTest::newRow("ratio 2") << 2.0 << 178 << 356;
        QTest::newRow("ratio 2, negative") << 2.0 << -7 << -14;
        QTest::newRow("ratio 3") << 3.0 << 33 << 99;
        QTest::newRow("1.5, even") << 1.5 << 200 << 300;
        QTest::newRow("1.5, a half rounds up") << 1.5 << 201 << 302;
        QTest::newRow("1.5, first pixel is two wide") << 1.5 << 1 << 2;
        QTest::newRow("1.5, negative half rounds up") << 1.5 << -1 << -1;
        QTest::newRow("1.25, a half rounds up") << 1.25 << 6 << 8;
        QTest::newRow("1.25") << 1.25 << 5 << 6;
        QTest::newRow("1.75") << 1.75 << 2 << 4;
        QTest::newRow("zero") << 1.5 << 0 << 0;
    }
    void edges() {
        QFETCH(double, ratio);
        QFETCH(int, units);
        QFETCH(int, device);
        QCOMPARE(DeviceEdge(units, ratio), device);
    }

    // The window system makes a window of w logical pixels as wide as Qt
    // scales its size; a picture of any other width would be cut or leave a gap.
    void windowSizesAsQtMakesThem() {
        for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 3.0})
            for (int w = 0; w <= 4096; ++w)
                if (DeviceEdge(w, ratio) != (QSize(w, w) * ratio).width())
                    QFAIL(qPrintable(QStringLiteral("ratio %1, %2 pixels: %3, Qt %4")
                                         .arg(ratio)
                                         .arg(w)
                                         .arg(DeviceEdge(w, ratio))
                                         .arg((QSize(w, w) * ratio).width())));
    }

    // Swatches side by side, and the outline of a window: each logical pixel
    // gets at least one device pixel, neighbours meet, and the last ends at the
    // window's device edge.
    void rectsMeetAndFillTheWindow_data() {
        QTest::addColumn<double>("ratio");
        for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0})
            QTest::addRow("%g", ratio) << ratio;
    }
    void rectsMeetAndFillTheWindow() {
        QFETCH(double, ratio);
        const int width = 201;
        int next = 0;
        for (int x = 0; x < width; x += 24) {
            const QRect swatch = DeviceRect(QRect(x, 0, std::min(24, width - x), 24), ratio);
            QCOMPARE(swatch.left(), next);
            next = swatch.left() + swatch.width();
        }
        QCOMPARE(next, DeviceEdge(width, ratio));
        for (int x = 0; x < width; ++x) {
            const QRect column = DeviceRect(QRect(x, 0, 1, 33), ratio);
            QVERIFY(column.width() >= 1);
            QCOMPARE(column.height(), DeviceEdge(33, ratio));
        }
        QCOMPARE(DeviceRect(QRect(width - 1, 0, 1, 1), ratio).right(),
                 DeviceEdge(width, ratio) - 1);
        QVERIFY(DeviceRect(QRect(5, 5, 0, 3), ratio).isEmpty());
    }

    // The hatching at 100 % is the pattern Qt paints (lines where x + y is 7
    // modulo 8); at other ratios its lines are as wide as a logical pixel and
    // as far apart as 8 of them, in whole device pixels.
    void hatching_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("onPerPeriod");
        QTest::newRow("100 %") << 1.0 << 8 << 1;
        QTest::newRow("200 %") << 2.0 << 16 << 2;
        QTest::newRow("300 %") << 3.0 << 24 << 3;
    }
    void hatching() {
        QFETCH(double, ratio);
        QFETCH(int, period);
        QFETCH(int, onPerPeriod);
        for (int y = 0; y < 3 * period; ++y) {
            int on = 0;
            for (int x = 0; x < period; ++x)
                on += OnHatchLine(x, y, ratio);
            QCOMPARE(on, onPerPeriod);
            // The same line one period on; the next row's line one pixel to the left.
            for (int x = 0; x < period; ++x) {
                QCOMPARE(OnHatchLine(x + period, y, ratio), OnHatchLine(x, y, ratio));
                QCOMPARE(OnHatchLine(x, y + 1, ratio), OnHatchLine(x + 1, y, ratio));
            }
        }
        if (ratio == 1.0) {
            QVERIFY(OnHatchLine(7, 0, 1.0) && OnHatchLine(0, 7, 1.0) && OnHatchLine(15, 0, 1.0));
            QVERIFY(!OnHatchLine(0, 0, 1.0) && !OnHatchLine(6, 0, 1.0));
        }
        // At 150 % the lines are one or two device pixels wide, 12 apart.
        int on = 0;
        for (int x = 0; x < 12; ++x)
            on += OnHatchLine(x, 0, 1.5);
        QVERIFY(on >= 1 && on <= 2);
    }
};

QTEST_APPLESS_MAIN(TestDevicePixels)
#include "test_devicepixels.moc"
