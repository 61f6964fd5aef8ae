// Drawing a note into its off-screen picture: plainly, or four times larger
// and reduced with a 4 by 4 box filter for smooth text.
//
// The picture has the window's device pixels: on a HiDPI screen the note's
// layout, in logical pixels, is drawn at the screen's pixel ratio, so its text
// is as sharp as the screen allows. The outline covers whole device pixels. At
// a ratio of 1 the picture is the window's size in pixels, as always.

#include "formhusen.h"

#include "boxfilter.h"
#include "darkencolor.h"
#include "husen.h"
#include "notesize.h"
#include "visibletext.h"

namespace {
std::vector<QPoint> Outline(int w, int h) {
    return {{0, 0}, {0, h - 1}, {w - 1, h - 1}, {w - 1, 0}, {0, 0}};
}

// What of a line can show in a picture `width` wide (visibletext.h): only
// lines that start within the picture are drawn, and of each only that much.
QString Drawn(const QString& line, int width) {
    const qsizetype length = DrawnLength(line.size(), width);
    return length < line.size() ? line.first(length) : line;
}
} // namespace

TColor TFormHusen::DarkenColor(double factor) const {
    return ::DarkenColor(Color(), factor);
}

void TFormHusen::FitToText() {
    int m = HusenList->HusenSpace;
    int maxW = 0;
    int sumH = 0;
    for (const QString& line : Lines) {
        maxW = std::max(maxW, Canvas().TextWidth(line));
        sumH += Canvas().TextHeight(line);
    }
    // Never too small to be seen and grabbed, nor too large to be drawn; the
    // text beyond the edge is cut.
    SetClientWidth(FittedNoteSide(maxW + 2 * m));
    SetClientHeight(FittedNoteSide(sumH + 2 * m));
}

void TFormHusen::Render() {
    if (AntiAlias)
        RenderAntiAliased();
    else
        RenderPlain();
    pictureLetGo_ = false;
    // Where the display keeps the window's picture nothing would show the new
    // drawing later: the picture is made anew from it.
    Invalidate();
}

void TFormHusen::RenderPlain() {
    int m = HusenList->HusenSpace;
    int w = Width(), h = Height();
    const QSize device = DeviceSize();
    RenderBitmap->SetPixelRatio(PixelRatio());
    RenderBitmap->SetSize(device.width(), device.height());
    TCanvas& canvas = RenderBitmap->Canvas();
    canvas.Font.Assign(Font());
    canvas.Font.SetSize(canvas.Font.Size());
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(0, 0, w, h);
    int y = m;
    for (const QString& line : Lines) {
        if (!LineCanShow(y, h))
            break;
        const QString shown = Drawn(line, w - m);
        canvas.TextOut(m, y, shown);
        y += canvas.TextHeight(shown);
    }
    canvas.Pen.Color = DarkenColor(BorderFactor);
    canvas.Polyline(Outline(w, h));
}

void TFormHusen::RenderAntiAliased() {
    int m = HusenList->HusenSpace;
    int w = Width(), h = Height();
    const QSize device = DeviceSize();
    RenderBitmap->SetPixelRatio(PixelRatio());
    RenderBitmap->SetSize(4 * device.width(), 4 * device.height());
    TCanvas& canvas = RenderBitmap->Canvas();
    canvas.Font.Assign(Font());
    canvas.Font.SetSize(4 * canvas.Font.Size());
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(0, 0, 4 * w, 4 * h);
    int x = 4 * m, y = 4 * m;
    for (const QString& line : Lines) {
        if (!LineCanShow(y, 4 * h))
            break;
        const QString shown = Drawn(line, 4 * (w - m));
        canvas.TextOut(x, y, shown);
        y += canvas.TextHeight(shown);
    }
    BoxFilter4x4InPlace(device.width(), device.height(),
                        [this](int row) { return RenderBitmap->ScanLine(row); });
    canvas.Pen.Color = DarkenColor(BorderFactor);
    canvas.Polyline(Outline(w, h));
}
