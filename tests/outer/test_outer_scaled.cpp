// The tool windows on HiDPI screens (the offscreen platform's screens at
// 150 % and 200 %, tests/data/screens): the lock picture is enlarged without
// smoothing, by whole blocks where the ratio is whole, so its see-through colour
// stays exact and its shape follows it; the ghosts' hatching stays two colours.

#include "formhusen.h"
#include "husen.h"
#include "memoouter.h"
#include "programfixture.h"

#include <QScreen>
#include <QSet>
#include <QtTest>
#include <memory>

namespace {
int ScreenLeft(qreal ratio) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == ratio)
            return screen->geometry().left();
    qFatal("no screen at ratio %g: run with the three screens of tests/data/screens", ratio);
}

QImage Shown(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

class TestOuterScaled : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    void HoverNoteAt(qreal ratio) {
        THusen* note = HusenList->Add();
        note->Form->setGeometry(ScreenLeft(ratio) + 100, 200, 150, 30);
        note->ShowNote();
        note->Form->FormMouseEnter();
    }

private slots:
    void init() { program = std::make_unique<ProgramFixture>(); }
    void cleanup() { program.reset(); }

    void lockPictureIsEnlargedWithoutBlur_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("200 %") << 2.0;
        QTest::newRow("150 %") << 1.5;
    }
    void lockPictureIsEnlargedWithoutBlur() {
        QFETCH(qreal, ratio);
        HoverNoteAt(ratio);
        QTRY_COMPARE(FormOuterLock->devicePixelRatioF(), ratio);
        const QImage picture = QImage(":/lock.bmp").convertToFormat(QImage::Format_RGB32);
        const QImage lock = Shown(FormOuterLock);
        const int side = qRound(24 * ratio);
        QCOMPARE(lock.size(), QSize(side, side));
        // Every device pixel is the picture pixel it enlarges: no colour in between.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QPoint source(int(x / ratio), int(y / ratio));
                if (ratio == 2.0)
                    QCOMPARE(lock.pixel(x, y), picture.pixel(source));
                QSet<QRgb> near;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (picture.rect().contains(source + QPoint(dx, dy)))
                            near.insert(picture.pixel(source + QPoint(dx, dy)));
                QVERIFY2(near.contains(lock.pixel(x, y)),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        // The shape leaves out the magenta pixels of the enlarged picture.
        QTRY_VERIFY(!FormOuterLock->mask().isEmpty());
        const QRegion shape = FormOuterLock->mask();
        if (ratio == 2.0)
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x)
                    QCOMPARE(shape.contains(QPoint(x, y)),
                             (picture.pixel(x, y) & 0xFFFFFF) != 0xFF00FF);
        QVERIFY(program->errors.isEmpty());
    }

    void ghostsStayTwoColours() {
        HoverNoteAt(2.0);
        QTRY_COMPARE(FormOuterBottom->devicePixelRatioF(), 2.0);
        const QImage hatch = Shown(FormOuterBottom);
        QCOMPARE(hatch.size(), QSize(300, 60));
        int gray = 0;
        for (int y = 0; y < hatch.height(); ++y)
            for (int x = 0; x < hatch.width(); ++x) {
                const QRgb c = hatch.pixel(x, y) & 0xFFFFFF;
                QVERIFY2(c == 0x808080 || c == 0xFFFFFF, qPrintable(QString::number(c, 16)));
                gray += c == 0x808080;
            }
        QVERIFY(gray > hatch.width() * hatch.height() / 20);
    }
};

QTEST_MAIN(TestOuterScaled)
#include "test_outer_scaled.moc"
