// Notes on HiDPI screens: three screens side by side at 100 %, 150 % and 200 %
// (the offscreen platform's screens, tests/data/screens). A note is drawn at
// its screen's device resolution, in the layout of its logical pixels: text
// with detail finer than whole enlarged pixels, the outline on whole device
// pixels, and drawn again when it is moved to a screen of another ratio.

#include "devicepixels.h"
#include "formhusen.h"
#include "husen.h"
#include "programfixture.h"

#include <QScreen>
#include <QtTest>
#include <memory>

namespace {
constexpr TColor Pale = 0x64DCC8; // red 200, green 220, blue 100
const QColor PaleFill(200, 220, 100);
const QColor PaleBorder(140, 154, 70);

// The left edge of the screen drawn at `ratio`.
int ScreenLeft(qreal ratio) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == ratio)
            return screen->geometry().left();
    qFatal("no screen at ratio %g: run with the three screens of tests/data/screens", ratio);
}

// The finished picture: the top-left device-sized part of the note's drawing.
QImage Picture(TFormHusen* note) {
    const QSize device = note->DeviceSize();
    return note->RenderBitmap->Image().copy(0, 0, device.width(), device.height());
}

struct Detail {
    int inked = 0;      // logical pixels of more than one device pixel that hold ink
    int nonUniform = 0; // of those, the ones whose device pixels differ
};

// Over the logical pixels of `area`: a picture drawn at 1:1 and enlarged
// shows each of them as a block of one colour; one drawn at the device's
// resolution has finer detail inside the blocks at the edges of its glyphs.
Detail DetailIn(const QImage& picture, QRect area, qreal ratio, const QColor& fill) {
    Detail detail;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRect block = DeviceRect(QRect(x, y, 1, 1), ratio);
            if (block.width() * block.height() < 2)
                continue;
            bool ink = false, uniform = true;
            const QRgb first = picture.pixel(block.topLeft());
            for (int by = block.top(); by <= block.bottom(); ++by)
                for (int bx = block.left(); bx <= block.right(); ++bx) {
                    ink = ink || QColor(picture.pixel(bx, by)) != fill;
                    uniform = uniform && picture.pixel(bx, by) == first;
                }
            detail.inked += ink;
            detail.nonUniform += ink && !uniform;
        }
    return detail;
}
} // namespace

class TestRenderingScaled : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    TFormHusen* NewNote(qreal ratio, bool antiAlias, QSize size = {178, 40}) {
        TFormHusen* note = HusenList->Add()->Form;
        note->Lines = {"Wrenpad", "Sharp text"};
        note->setGeometry(ScreenLeft(ratio) + 100, 100, size.width(), size.height());
        note->SetColor(Pale);
        note->AntiAlias = antiAlias;
        return note;
    }

private slots:
    void init() {
        program = std::make_unique<ProgramFixture>();
        HusenList->HusenSpace = 5;
    }
    void cleanup() { program.reset(); }

    void drawnAtTheScreensResolution_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("antiAlias");
        QTest::newRow("plain, 200 %") << 2.0 << false;
        QTest::newRow("smooth, 200 %") << 2.0 << true;
        QTest::newRow("plain, 150 %") << 1.5 << false;
        QTest::newRow("smooth, 150 %") << 1.5 << true;
    }
    void drawnAtTheScreensResolution() {
        QFETCH(qreal, ratio);
        QFETCH(bool, antiAlias);
        TFormHusen* note = NewNote(ratio, antiAlias);
        QCOMPARE(note->PixelRatio(), ratio);
        note->Render();

        // The picture has the window's device pixels: at 200 % twice the logical size.
        const QSize device(DeviceEdge(178, ratio), DeviceEdge(40, ratio));
        QCOMPARE(note->DeviceSize(), device);
        QCOMPARE(note->RenderBitmap->Image().size(), (antiAlias ? 4 : 1) * device);
        const QImage picture = Picture(note);

        // The text has detail inside the device pixels of its logical pixels:
        // glyph edges finer than the blocks of an enlarged picture.
        const QRect text(5, 5, note->Canvas().TextWidth("Sharp text"),
                         2 * note->Canvas().TextHeight(""));
        const Detail detail = DetailIn(picture, text, ratio, PaleFill);
        QVERIFY2(detail.inked > 50, qPrintable(QString::number(detail.inked)));
        QVERIFY2(detail.nonUniform * 5 > detail.inked,
                 qPrintable(QStringLiteral("%1 of %2 inked blocks are not uniform")
                                .arg(detail.nonUniform)
                                .arg(detail.inked)));

        // The outline is as many device pixels wide as the ratio rounded, on
        // every side, and not one device pixel more: no half pixel blurred into
        // the fill (the margin, less one logical pixel where glyphs may reach).
        const int b = qRound(ratio);
        const QRect inner(b, b, device.width() - 2 * b, device.height() - 2 * b);
        const int margin = DeviceEdge(4, ratio), right = DeviceEdge(150, ratio);
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x) {
                const QColor colour(picture.pixel(x, y));
                const bool border = !inner.contains(x, y);
                if (border ? colour != PaleBorder
                           : (x < margin || y < margin || x >= right) && colour != PaleFill)
                    QFAIL(qPrintable(QStringLiteral("%1 pixel %2,%3 is %4")
                                         .arg(border ? "border" : "margin")
                                         .arg(x)
                                         .arg(y)
                                         .arg(colour.name())));
            }
    }

    // The same note on the ordinary screen: the measure above finds no detail
    // in an enlarged 1:1 picture, so it tells the two apart.
    void anEnlargedPictureHasNoDetail() {
        TFormHusen* note = NewNote(1.0, false);
        note->Render();
        const QImage enlarged = Picture(note).scaled(2 * note->size());
        const Detail detail = DetailIn(enlarged, QRect(5, 5, 80, 26), 2.0, PaleFill);
        QVERIFY(detail.inked > 50);
        QCOMPARE(detail.nonUniform, 0);
    }

    // Positions, sizes and text measures stay in logical pixels, so the same
    // data file shows the same layout on every screen.
    void layoutIsTheSameOnEveryScreen() {
        TFormHusen* ordinary = NewNote(1.0, false);
        TFormHusen* doubled = NewNote(2.0, false);
        TFormHusen* half = NewNote(1.5, true);
        for (TFormHusen* note : {ordinary, doubled, half})
            note->FitToText();
        QCOMPARE(doubled->size(), ordinary->size());
        QCOMPARE(half->size(), ordinary->size());
        QCOMPARE(doubled->pos() - QPoint(ScreenLeft(2.0), 0),
                 ordinary->pos() - QPoint(ScreenLeft(1.0), 0));
    }

    // What the window shows is the note's picture at its screen's ratio; moved
    // to a screen of another ratio the note is drawn again for it.
    void movedToAnotherRatioItIsDrawnAgain() {
        THusen* item = HusenList->Add();
        TFormHusen* note = item->Form;
        note->Lines = {"Moving"};
        note->setGeometry(ScreenLeft(1.0) + 300, 100, 120, 30);
        note->SetColor(Pale);
        item->ShowNote();
        QImage shown = note->grab().toImage();
        QCOMPARE(shown.size(), QSize(120, 30));
        QCOMPARE(note->RenderBitmap->PixelRatio(), 1.0);

        note->move(ScreenLeft(2.0) + 300, 100);
        QTRY_COMPARE(note->PixelRatio(), 2.0);
        shown = note->grab().toImage();
        QCOMPARE(shown.size(), QSize(240, 60));
        QCOMPARE(note->RenderBitmap->PixelRatio(), 2.0);
        QCOMPARE(note->RenderBitmap->Image().size(), QSize(240, 60));
        QCOMPARE(QColor(shown.pixel(1, 1)), PaleBorder);
        QCOMPARE(QColor(shown.pixel(2, 2)), PaleFill);
        QCOMPARE(note->pos(), QPoint(ScreenLeft(2.0) + 300, 100));
    }
};

QTEST_MAIN(TestRenderingScaled)
#include "test_rendering_scaled.moc"
