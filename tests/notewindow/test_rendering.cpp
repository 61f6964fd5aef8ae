// Drawing a note into its picture: the border, the fill, where the text lands,
// fitting the window to the text, the anti-aliased drawing, and sizes that are
// zero, negative or too large. Pixels are read from the note's own picture.

#include "errors.h"
#include "formhusen.h"
#include "husen.h"
#include "programfixture.h"

#include <QApplication>
#include <QPalette>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// TColor keeps blue in the high byte and red in the low one, the reverse of the usual RGB order:
// 0x64 is blue 100, 0xDC green 220, 0xC8 red 200. The QColor values expected further down are
// written red first.
constexpr TColor Pale = 0x64DCC8;   // red 200, green 220, blue 100
constexpr TColor Orange = 0x0080FF; // red 255, green 128, blue 0
constexpr TColor Odd = 0x0F0B07;    // red 7, green 11, blue 15: no channel divides evenly

// Read from the palette at run time, because the button colour depends on the style in use and a
// fixed number would fail elsewhere.
QColor ButtonFace() {
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

// A QColor made from a QRgb is opaque whatever the alpha was, so comparisons through this helper
// look at red, green and blue only.
QColor PixelAt(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// What the window shows: the top-left Width by Height part of the picture.
QImage Shown(TFormHusen* note) {
    // After anti-aliased drawing the picture is four times the note's width and height, with the
    // finished result in its top-left part, so the crop is needed there. copy() also detaches the
    // result: it keeps its pixels when the note is drawn again, which tests comparing two drawings
    // rely on.
    return note->RenderBitmap->Image().copy(0, 0, note->Width(), note->Height());
}

// The pixels of the outermost rows and columns that are not `color`, for the failure message.
QStringList BorderPixelsNotOf(const QImage& image, const QColor& color) {
    // An empty list means the border is right. Returning the offenders instead of a bool lets
    // QCOMPARE print their positions and colours. Corners are visited by the row loop and by the
    // column loop, so a wrong corner is listed more than once.
    QStringList wrong;
    auto check = [&](int x, int y) {
        if (PixelAt(image, x, y) != color)
            wrong << QStringLiteral("(%1,%2)=%3").arg(x).arg(y).arg(PixelAt(image, x, y).name());
    };
    for (int x = 0; x < image.width(); ++x) {
        check(x, 0);
        check(x, image.height() - 1);
    }
    for (int y = 0; y < image.height(); ++y) {
        check(0, y);
        check(image.width() - 1, y);
    }
    return wrong;
}

// Whether a pixel of `area`, clipped to the inside of the border, is not `fill`.
bool HasInk(const QImage& image, QRect area, const QColor& fill) {
    // For a 178 by 33 note this leaves columns 1 to 176 and rows 1 to 31. Thanks to the clipping,
    // callers may pass areas that overlap the border or run past the picture without taking border
    // pixels for ink.
    area &= QRect(1, 1, image.width() - 2, image.height() - 2);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (PixelAt(image, x, y) != fill)
                return true;
    return false;
}

// The line height of the font that anti-aliased drawing makes of `font`.
int LargeLineHeight(const TFont& font) {
    // A canvas of its own keeps the note's font untouched. The size is multiplied in whole points,
    // not in pixel height, because the two round differently: 8 pt is 11 pixels, but 32 pt is 43
    // pixels, not 44.
    TCanvas canvas;
    canvas.Font = font;
    canvas.Font.SetSize(4 * font.Size());
    return canvas.TextHeight(QString());
}

// The 4 by 4 reduction written out plainly, as a reference for the program's filter.
QImage Reduced(const QImage& large) {
    // The format has to match that of the note's picture, as images of different formats compare
    // unequal even when they look alike. The large picture's sides are expected to be multiples of
    // 4, since a remainder would be dropped.
    QImage small(large.width() / 4, large.height() / 4, QImage::Format_BGR888);
    for (int r = 0; r < small.height(); ++r) {
        for (int c = 0; c < small.width(); ++c) {
            int sum[3] = {0, 0, 0};
            for (int j = 0; j < 4; ++j) {
                // Four pixels of three bytes make 12 bytes per block and row, so block c starts at
                // byte 12 * c. Each row is fetched with constScanLine() because rows may be padded
                // at the end.
                const uchar* p = large.constScanLine(4 * r + j) + 12 * c;
                for (int k = 0; k < 12; ++k)
                    sum[k % 3] += p[k];
            }
            uchar* d = small.scanLine(r) + 3 * c;
            // Each channel has 16 samples, at most 16 * 255 = 4080 in sum, and the division drops
            // the fraction: fifteen samples of 255 and one of 254 give 4079 / 16 = 254.
            for (int channel = 0; channel < 3; ++channel)
                d[channel] = static_cast<uchar>(sum[channel] / 16);
        }
    }
    return small;
}

// Leaves out the one-pixel border, which is drawn after the reduction and so cannot match an
// averaged one. Of a 3 by 3 picture a single pixel remains.
QImage Inside(const QImage& image) {
    return image.copy(1, 1, image.width() - 2, image.height() - 2);
}

} // namespace

// QtTest calls init() and cleanup() around every data row, so each row works with a program of its
// own, and notes or margins set by one row do not reach the next.
class TestRendering : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    // The note belongs to HusenList, so the pointer is good only until the fixture is reset. The
    // text margin is not a property of the note but the shared HusenList->HusenSpace, which tests
    // set before they draw or fit.
    TFormHusen* NewNote(const QStringList& lines, QSize size, TColor color = Pale,
                        bool antiAlias = false) {
        TFormHusen* note = HusenList->Add()->Form;
        note->Lines = lines;
        note->resize(size);
        note->SetColor(color);
        note->AntiAlias = antiAlias;
        return note;
    }
    // Replaces the program made by init() with one that starts from the given files. The reset
    // comes first because make_unique alone would build the new program while the old one was
    // still alive.
    void Start(const QList<QPair<QString, QByteArray>>& files) {
        program.reset();
        program = std::make_unique<ProgramFixture>(files);
    }

private slots:
    void init() { program = std::make_unique<ProgramFixture>(); }
    void cleanup() { program.reset(); }

    void borderIsTheDarkenedColour_data() {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("antiAlias");
        QTest::addColumn<int>("margin");
        QTest::addColumn<QStringList>("lines");
        // Where the text must show right next to the border, so that the border lies over it.
        QTest::addColumn<QRect>("inkNextToBorder");

        // The areas belong to a note of 178 by 33: column 176 is the last one inside the right
        // border and row 31 the last one above the bottom border. A null QRect means that no ink
        // is looked for.
        const struct {
            const char* name;
            int margin;
            QStringList lines;
            QRect inkNextToBorder;
        } texts[] = {
            {"no text", 5, {}, QRect()},
            {"line wider than the note", 5, {QString(60, QLatin1Char('M'))}, QRect(176, 1, 1, 31)},
            {"margin 0, text on the top and left edges", 0, {"MMMM"}, QRect(1, 1, 1, 31)},
            {"more lines than fit", 2, {"MMMM", "MMMM", "MMMM", "MMMM"}, QRect(1, 31, 176, 1)},
        };
        // Each border channel is 70 % of the fill's, rounded to the nearest whole number with
        // halves going down: 128 gives 89.6 and so 90, 255 gives 178.5 and so 178. The button face
        // row differs: its fill follows the palette, while its border is a fixed colour.
        const struct {
            const char* name;
            TColor color;
            QColor border;
            QColor fill;
        } colors[] = {
            {"pale", Pale, QColor(140, 154, 70), QColor(200, 220, 100)},
            {"orange", Orange, QColor(178, 90, 0), QColor(255, 128, 0)},
            {"button face", clBtnFace, QColor(10, 0, 0), ButtonFace()},
        };
        // Two ways of drawing, four texts and three colours make 24 rows.
        for (bool antiAlias : {false, true})
            for (const auto& text : texts)
                for (const auto& color : colors)
                    QTest::addRow("%s, %s, %s", antiAlias ? "anti-aliased" : "plain", text.name,
                                  color.name)
                        << color.color << color.border << color.fill << antiAlias << text.margin
                        << text.lines << text.inkNextToBorder;
    }
    void borderIsTheDarkenedColour() {
        QFETCH(TColor, color);
        QFETCH(QColor, border);
        QFETCH(QColor, fill);
        QFETCH(bool, antiAlias);
        QFETCH(int, margin);
        QFETCH(QStringList, lines);
        QFETCH(QRect, inkNextToBorder);
        HusenList->HusenSpace = margin;
        TFormHusen* note = NewNote(lines, {178, 33}, color, antiAlias);
        note->Render();
        QImage image = Shown(note);
        // The border must be unbroken even where text runs into it. The ink check after it proves
        // that text really got that far; without it, a note that drew no text would pass too.
        QCOMPARE(BorderPixelsNotOf(image, border), QStringList());
        if (!inkNextToBorder.isNull())
            QVERIFY(HasInk(image, inkNextToBorder, fill));
    }

    // Without text the anti-aliased picture averages uniform blocks: it equals the plain one.
    void fillWithoutText_data() {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QSize>("size");
        QTest::newRow("pale, design size") << Pale << QColor(200, 220, 100) << QSize(178, 33);
        QTest::newRow("odd channels, design size") << Odd << QColor(7, 11, 15) << QSize(178, 33);
        QTest::newRow("white, 3 by 3") << clWhite << QColor(255, 255, 255) << QSize(3, 3);
        QTest::newRow("button face, 70 by 9") << clBtnFace << ButtonFace() << QSize(70, 9);
        // A note of 1 by 1 is all border, so its fill is never looked at. The row is there for the
        // picture size and for the equality of both drawings.
        QTest::newRow("orange, 1 by 1") << Orange << QColor(255, 128, 0) << QSize(1, 1);
    }
    void fillWithoutText() {
        QFETCH(TColor, color);
        QFETCH(QColor, fill);
        QFETCH(QSize, size);
        TFormHusen* note = NewNote({}, size, color);
        // Both drawing methods are called directly on the same note, bypassing its AntiAlias flag,
        // so that nothing but the method differs between the two pictures.
        note->RenderPlain();
        QImage plain = Shown(note);
        QCOMPARE(plain.size(), size);
        // A picture of one or two pixels in either direction has no inside to examine.
        if (size.width() > 2 && size.height() > 2)
            QVERIFY(!HasInk(plain, plain.rect(), fill));
        note->RenderAntiAliased();
        QCOMPARE(note->RenderBitmap->Image().size(), 4 * size);
        QCOMPARE(Shown(note), plain);
    }

    void textStaysInItsLineCells_data() {
        QTest::addColumn<bool>("antiAlias");
        QTest::addColumn<int>("margin");
        QTest::newRow("plain, margin 5") << false << 5;
        QTest::newRow("plain, margin 12") << false << 12;
        QTest::newRow("anti-aliased, margin 5") << true << 5;
        QTest::newRow("anti-aliased, margin 12") << true << 12;
    }
    void textStaysInItsLineCells() {
        QFETCH(bool, antiAlias);
        QFETCH(int, margin);
        const QColor fill(200, 220, 100);
        HusenList->HusenSpace = margin;
        const QStringList lines{"Hello", "Note text", "Quiet gypsy"};
        TFormHusen* note = NewNote(lines, {300, 120}, Pale, antiAlias);
        note->Render();
        QImage image = Shown(note);

        // Line i has its ink in rows top[i] to top[i + 1] - 1. Anti-aliased lines advance
        // by a quarter of the large font's height, rounded up here to whole pixels.
        QList<int> top;
        // Both heights are measured with an empty string, which still yields the height of a line.
        // The anti-aliased one stays in large pixels here and is divided by 4 only after
        // multiplying by the line number, so that rounding does not add up.
        const int height =
            antiAlias ? LargeLineHeight(note->Font()) : note->Canvas().TextHeight("");
        // One entry more than there are lines, so that top[i + 1] exists for the last line and
        // top.last() is the first row below the text. With a large height of 50 the offsets are 0,
        // 13, 25 and 38, from 0, 12.5, 25 and 37.5.
        for (int i = 0; i <= lines.size(); ++i)
            top << margin + (antiAlias ? (i * height + 3) / 4 : i * height);
        for (int i = 0; i < lines.size(); ++i) {
            const int width = note->Canvas().TextWidth(lines[i]);
            QVERIFY2(HasInk(image, QRect(margin, top[i], width, top[i + 1] - top[i]), fill),
                     qPrintable(lines[i]));
        }
        // The left margin, the top margin and everything below the last line must be plain fill.
        // The last area reaches past the bottom of the picture, and HasInk clips it.
        QVERIFY(!HasInk(image, QRect(0, 0, margin, image.height()), fill));
        QVERIFY(!HasInk(image, QRect(0, 0, image.width(), margin), fill));
        QVERIFY(!HasInk(image, QRect(0, top.last(), image.width(), image.height()), fill));
    }

    void emptyMiddleLineLeavesAGapOfItsHeight() {
        HusenList->HusenSpace = 5;
        TFormHusen* withGap = NewNote({"Top", "", "Bottom"}, {120, 60});
        TFormHusen* withoutGap = NewNote({"Top", "Bottom"}, {120, 60});
        withGap->RenderPlain();
        withoutGap->RenderPlain();
        // The empty line is measured separately from a line with text, so the test does not depend
        // on the two heights being equal.
        const int lineHeight = withGap->Canvas().TextHeight("Top");
        const int gap = withGap->Canvas().TextHeight("");
        QVERIFY(gap > 0);
        const QImage a = Shown(withGap);
        const QImage b = Shown(withoutGap);
        const QColor fill(200, 220, 100);
        QVERIFY(!HasInk(a, QRect(0, 5 + lineHeight, a.width(), gap), fill));
        // "Bottom" must look the same in both notes, only lower by the gap. Columns 1 to 118 are
        // the inside of a note 120 wide.
        QCOMPARE(a.copy(1, 5 + lineHeight + gap, 118, lineHeight),
                 b.copy(1, 5 + lineHeight, 118, lineHeight));
        // Up to the end of the first line the notes are identical. Counting from row 1, that is
        // the 4 rows of the margin of 5 that the border leaves free, plus the line itself.
        QCOMPARE(a.copy(1, 1, 118, 4 + lineHeight), b.copy(1, 1, 118, 4 + lineHeight));
    }

    // The anti-aliased picture is the plain drawing of the note four times larger
    // (font and margin too), reduced 4 by 4, with a fresh border; the large plain
    // border only reaches the outermost output pixels, which the border covers.
    void antiAliasedIsTheReducedLargeDrawing_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("design size, two lines")
            << QSize(178, 33) << QStringList{"Anti-aliased", "text"};
        QTest::newRow("several filter chunks wide")
            << QSize(333, 47) << QStringList{QString(40, 'W'), "", "x"};
        QTest::newRow("narrow and tall") << QSize(5, 90) << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("3 by 3") << QSize(3, 3) << QStringList{"M"};
    }
    void antiAliasedIsTheReducedLargeDrawing() {
        QFETCH(QSize, size);
        QFETCH(QStringList, lines);
        // The margin is shared by all notes, so the large note has to be drawn while it is 20,
        // before it goes back to 5 for the small one. Swapping these steps would draw one of them
        // with the wrong layout.
        HusenList->HusenSpace = 4 * 5;
        TFormHusen* large = NewNote(lines, 4 * size, Odd);
        TFont font = large->Font();
        // Enlarged in whole points, as the anti-aliased drawing does it. Four times the pixel
        // height would give a slightly different font, and the pictures would no longer match
        // pixel by pixel.
        font.SetSize(4 * font.Size());
        large->SetFont(font);
        large->RenderPlain();
        const QImage expected = Reduced(large->RenderBitmap->Image());

        HusenList->HusenSpace = 5;
        TFormHusen* note = NewNote(lines, size, Odd, true);
        note->RenderAntiAliased();
        const QImage image = Shown(note);
        // 70 % of 7, 11 and 15 is 4.9, 7.7 and 10.5, which become 5, 8 and 10.
        QCOMPARE(BorderPixelsNotOf(image, QColor(5, 8, 10)), QStringList());
        QCOMPARE(Inside(image), Inside(expected));
    }

    void fitToText_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("antiAlias");
        const QString longLine(30, QLatin1Char('M'));
        QTest::newRow("no lines") << QStringList{} << 5 << false;
        QTest::newRow("no lines, margin 12") << QStringList{} << 12 << false;
        QTest::newRow("one line") << QStringList{"Hello"} << 5 << false;
        QTest::newRow("widest line in the middle")
            << QStringList{"ab", longLine, "c"} << 5 << false;
        QTest::newRow("empty middle line") << QStringList{"Top", "", "Bottom"} << 5 << false;
        QTest::newRow("anti-aliased, measured at its own size")
            << QStringList{"ab", "cde"} << 5 << true;
        QTest::newRow("margin 0") << QStringList{"ab"} << 0 << false;
        QTest::newRow("no lines, margin 0") << QStringList{} << 0 << false;
        // Margins 3 and 4 lie on either side of the smallest size: 2 * 3 = 6 is raised to 8, while
        // 2 * 4 = 8 is just enough by itself.
        QTest::newRow("no lines, margin 3") << QStringList{} << 3 << false;
        QTest::newRow("no lines, margin 4") << QStringList{} << 4 << false;
        // A negative margin takes away from the text's size: -20 removes 40 pixels in each
        // direction, which without lines would leave -40 and so ends at 8.
        QTest::newRow("negative margin, no lines") << QStringList{} << -20 << false;
        QTest::newRow("negative margin, short line") << QStringList{"ab"} << -20 << false;
        QTest::newRow("negative margin, long line") << QStringList{longLine} << -20 << false;
    }
    void fitToText() {
        QFETCH(QStringList, lines);
        QFETCH(int, margin);
        QFETCH(bool, antiAlias);
        HusenList->HusenSpace = margin;
        TFormHusen* note = NewNote(lines, {178, 33}, Pale, antiAlias);
        int maxWidth = 0, sumHeight = 0;
        for (const QString& line : lines) {
            // Measured on the note's own canvas at its normal font size, also for anti-aliased
            // notes: fitting must not use the four times larger drawing font.
            maxWidth = std::max(maxWidth, note->Canvas().TextWidth(line));
            sumHeight += note->Canvas().TextHeight(line);
        }
        note->FitToText();
        // However small the text and margin, the note stays 8 by 8 pixels at least.
        QCOMPARE(note->size(),
                 QSize(std::max(8, maxWidth + 2 * margin), std::max(8, sumHeight + 2 * margin)));
        // States the result for a note without text a second time, without any measuring, so that
        // an error shared by the measurement and the window cannot hide.
        if (lines.isEmpty())
            QCOMPARE(note->size(), QSize(std::max(8, 2 * margin), std::max(8, 2 * margin)));

        note->Render();
        QCOMPARE(note->RenderBitmap->Image().size(), (antiAlias ? 4 : 1) * note->size());
    }

    void drawingFont_data() {
        QTest::addColumn<bool>("antiAlias");
        QTest::addColumn<int>("noteHeight");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("height");
        // The pixel height is first turned into whole points, then multiplied, then turned back at
        // 96 pixels per inch: 11 * 72 / 96 = 8.25 gives 8 pt, times 4 is 32 pt, and 32 * 96 / 72 =
        // 42.67 gives 43.
        QTest::newRow("anti-aliased 8 pt") << true << -11 << 32 << -43;
        QTest::newRow("anti-aliased 10 pt") << true << -13 << 40 << -53;
        QTest::newRow("plain 8 pt") << false << -11 << 8 << -11;
        // Plain drawing goes through whole points as well: 14 pixels are 10.5 pt, rounded to 11
        // pt, and those are 14.67 pixels, rounded to 15. The text is therefore drawn slightly
        // larger than the note's font says.
        QTest::newRow("plain, height between whole points") << false << -14 << 11 << -15;
    }
    void drawingFont() {
        QFETCH(bool, antiAlias);
        QFETCH(int, noteHeight);
        QFETCH(int, size);
        QFETCH(int, height);
        TFormHusen* note = NewNote({"text"}, {178, 33}, Pale, antiAlias);
        TFont font = note->Font();
        font.Height = noteHeight;
        note->SetFont(font);
        note->Render();
        QCOMPARE(note->RenderBitmap->Canvas().Font.Size(), size);
        QCOMPARE(note->RenderBitmap->Canvas().Font.Height, height);
        // The rounding and enlarging happen on the picture's font only. If they reached the note's
        // own font, it would grow with each drawing.
        QCOMPARE(note->Font().Height, noteHeight);
    }

    void renderChoosesTheDrawingByTheFlag_data() {
        QTest::addColumn<bool>("antiAlias");
        QTest::addColumn<QSize>("pictureSize");
        QTest::newRow("plain") << false << QSize(178, 33);
        QTest::newRow("anti-aliased") << true << QSize(712, 132);
    }
    void renderChoosesTheDrawingByTheFlag() {
        QFETCH(bool, antiAlias);
        QFETCH(QSize, pictureSize);
        TFormHusen* note = NewNote({"Hello"}, {178, 33}, Pale, antiAlias);
        note->Render();
        QCOMPARE(note->RenderBitmap->Image().size(), pictureSize);
        QImage rendered = Shown(note);
        // Render() must give exactly what the method chosen by the flag gives. The earlier result
        // is a copy, so drawing again does not change it.
        antiAlias ? note->RenderAntiAliased() : note->RenderPlain();
        QCOMPARE(Shown(note), rendered);
    }

    // Stored so by an earlier version: the note comes up at the smallest size,
    // drawn with its fill and border.
    void noteWithoutAreaFromTheDataFile_data() {
        // Only the sides the section gives as 0 or 1 are raised to 8. A side it does not mention
        // has the default, 178 wide or 33 high.
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QSize>("size");
        QTest::newRow("width 0") << QByteArray("w=0\ntext=hello\n") << QSize(8, 33);
        QTest::newRow("height 0") << QByteArray("h=0\ntext=hello\n") << QSize(178, 8);
        QTest::newRow("width 0, anti-aliased")
            << QByteArray("w=0\ntext=hello\naa=1\n") << QSize(8, 33);
        QTest::newRow("1 by 0, anti-aliased")
            << QByteArray("w=1\nh=0\ntext=hello\naa=1\n") << QSize(8, 8);
    }
    void noteWithoutAreaFromTheDataFile() {
        QFETCH(QByteArray, section);
        QFETCH(QSize, size);
        // The colour in the file has blue first too: $0A0805 is red 5, green 8, blue 10. At 70 %
        // these are 3.5, 5.6 and 7, hence the border of 3, 6, 7 expected below.
        Start({{"data.txt", "[0]\ncolor=$0A0805\n" + section}});
        QCOMPARE(HusenList->Count(), 1);
        TFormHusen* note = HusenList->GetNote(0)->Form;
        QCOMPARE(note->size(), size);
        QVERIFY(note->Visible());
        // repaint() paints a visible window at once instead of queueing the paint, so the picture
        // is up to date when it is read.
        note->repaint();
        QCOMPARE(BorderPixelsNotOf(Shown(note), QColor(3, 6, 7)), QStringList());
        QCOMPARE(program->errors, QStringList());
    }

    void tooLargeAPictureIsAResourceError_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("antiAlias");
        QTest::newRow("anti-aliased 30000 square") << QSize(30000, 30000) << true;
        QTest::newRow("plain 30000 square") << QSize(30000, 30000) << false;
        // Four times 8192 is 32768 while the height is only 40, so this picture has to be refused
        // for its width and not for its number of pixels. In the next row it is the other way
        // round: each side is moderate, but there are 144 million pixels.
        QTest::newRow("anti-aliased, four times too wide") << QSize(8192, 10) << true;
        QTest::newRow("plain, too many pixels") << QSize(12000, 12000) << false;
    }
    void tooLargeAPictureIsAResourceError() {
        QFETCH(QSize, size);
        QFETCH(bool, antiAlias);
        TFormHusen* note = NewNote({"Hello"}, {178, 33}, Pale, antiAlias);
        // Draws once at a normal size first, so that a picture already exists when the large one
        // fails.
        note->Render();
        note->resize(size);
        QVERIFY_THROWS_EXCEPTION(EOutOfResources, note->Render());

        // Once the note has a sensible size again it draws completely, also at the
        // size of the picture it had before.
        note->resize(178, 33);
        // The new colour shows whether the note is really drawn again. The size is that of the
        // first picture, so leftovers of it would appear as the pale fill. The pixel read below
        // lies to the right of the short text.
        note->SetColor(Orange);
        note->Render();
        QImage image = Shown(note);
        QCOMPARE(PixelAt(image, 170, 20), QColor(255, 128, 0));
        QCOMPARE(BorderPixelsNotOf(image, QColor(178, 90, 0)), QStringList());
    }

    void aVeryLongLineFitsWithinABoundAndDraws_data() {
        QTest::addColumn<bool>("antiAlias");
        QTest::newRow("plain") << false;
        QTest::newRow("anti-aliased") << true;
    }
    void aVeryLongLineFitsWithinABoundAndDraws() {
        QFETCH(bool, antiAlias);
        TFormHusen* note =
            NewNote({QString(10000, QLatin1Char('w')), "x"}, {178, 33}, Pale, antiAlias);
        note->FitToText();
        // The width stops at 4096 however long the line is. The height still counts both lines in
        // full, plus twice the margin of 5 that a new program starts with.
        QCOMPARE(note->Width(), 4096);
        QCOMPARE(note->Height(), 2 * note->Canvas().TextHeight("x") + 10);
        note->Render();
        QCOMPARE(program->errors, QStringList());
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestRendering)
#include "test_rendering.moc"
