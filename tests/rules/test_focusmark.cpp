// The dotted frame of the note with the keyboard focus: where its dots fall,
// in notes of the usual sizes and in those too small to hold it.

#include "focusmark.h"

#include <QList>
#include <QTest>

using Dots = QList<QPoint>;
Q_DECLARE_METATYPE(Dots)

class TestFocusMark : public QObject {
    Q_OBJECT

private slots:
    void dots_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<Dots>("dots");
        // The ring of 7 by 6 runs from (2, 2) to (4, 3).
        QTest::newRow("7 by 6: the ring's even pixels") << 7 << 6 << Dots{{2, 2}, {4, 2}, {3, 3}};
        QTest::newRow("8 by 8: corners on the even diagonal")
            << 8 << 8 << Dots{{2, 2}, {4, 2}, {5, 3}, {2, 4}, {3, 5}, {5, 5}};
        QTest::newRow("one column") << 5 << 8 << Dots{{2, 2}, {2, 4}};
        QTest::newRow("one pixel") << 5 << 5 << Dots{{2, 2}};
        QTest::newRow("one row") << 7 << 5 << Dots{{2, 2}, {4, 2}};
        QTest::newRow("too narrow") << 4 << 40 << Dots{};
        QTest::newRow("too low") << 40 << 4 << Dots{};
        QTest::newRow("no size") << 0 << 0 << Dots{};
        QTest::newRow("negative") << -10 << -10 << Dots{};
    }
    void dots() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(Dots, dots);
        const std::vector<QPoint> found = FocusMarkDots(w, h);
        QCOMPARE(Dots(found.begin(), found.end()), dots);
    }

    // In a note of the smallest size up to a large one: every dot on the
    // ring, none twice, every other pixel of the ring inked, and none next to
    // another along the ring.
    void everyOtherPixelOfTheRing() {
        for (int w = 5; w <= 60; w += 11)
            for (int h = 5; h <= 41; h += 9) {
                const std::vector<QPoint> found = FocusMarkDots(w, h);
                const int left = FocusMarkInset, top = FocusMarkInset;
                const int right = w - 1 - left, bottom = h - 1 - top;
                int ring = 0;
                for (int y = top; y <= bottom; ++y)
                    for (int x = left; x <= right; ++x)
                        if (x == left || x == right || y == top || y == bottom)
                            ++ring;
                const QString where = QStringLiteral("%1 by %2").arg(w).arg(h);
                QVERIFY2(std::abs(2 * int(found.size()) - ring) <= 2, qPrintable(where));
                for (size_t i = 0; i < found.size(); ++i) {
                    const QPoint p = found[i];
                    QVERIFY2(p.x() == left || p.x() == right || p.y() == top || p.y() == bottom,
                             qPrintable(where));
                    for (size_t j = 0; j < i; ++j)
                        QVERIFY2((found[j] - p).manhattanLength() > 1, qPrintable(where));
                }
            }
    }
};

QTEST_MAIN(TestFocusMark)
#include "test_focusmark.moc"
