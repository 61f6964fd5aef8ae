#pragma once
// A drawing surface with a brush, a pen and a font, on an off-screen bitmap or
// on a form while it paints. Rectangles exclude their right column and bottom row.
//
// Drawing calls take logical pixels. A canvas may have more device pixels to
// the logical pixel (its ratio: a HiDPI screen's 1.5 or 2): fills then cover
// whole device pixels (devicepixels.h), lines are the ratio rounded wide, text
// is drawn at the device's own resolution, and a bitmap of the canvas's ratio
// is copied pixel for pixel. At a ratio of 1 every call draws exactly the
// pixels it names.

#include "color.h"
#include "font.h"

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <memory>
#include <vector>

class TBitmap;

enum TBrushStyle { bsSolid, bsClear, bsBDiagonal };
enum TPenStyle { psSolid, psClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
};

class TCanvas {
public:
    TBrush Brush;
    TPen Pen;
    TFont Font;

    // Fills left..right-1 by top..bottom-1 with the brush.
    void FillRect(const QRect& rect);
    void FillRect(int left, int top, int right, int bottom);
    // Fills with the brush and outlines with the pen; without a pen the right
    // column and bottom row are left out.
    void Rectangle(int left, int top, int right, int bottom);
    // Lines one logical pixel wide through the points, in the pen colour (along
    // rows and columns: the ratio rounded in device pixels, ending where the
    // logical pixel ends).
    void Polyline(const std::vector<QPoint>& points);
    // Text with its cell's top-left corner at (x, y); the cell is filled with the brush colour.
    void TextOut(int x, int y, const QString& text);
    // The whole string's extent in the current font, in logical pixels: 0 wide
    // for "", one line high.
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // Draws the bitmap with its top-left corner at (x, y). A bitmap of the
    // canvas's ratio is copied pixel for pixel; one of another ratio is scaled
    // without smoothing, so a whole factor makes whole blocks of each pixel.
    void Draw(int x, int y, const TBitmap& bitmap);

    // The device drawn on, and its device pixels to the logical pixel. A
    // bitmap's canvas opens its painter on first use and closes it before
    // anyone reaches the pixels; a form's canvas is bound while it paints. A
    // painter that scales by itself (Qt's own on a widget) is bound with ratio 1.
    void Attach(QPaintDevice* device, qreal ratio = 1);
    void AttachPainter(QPainter* painter, qreal ratio = 1);
    void Detach();
    void Finish(); // ends pending drawing on an attached device
    qreal Ratio() const { return ratio_; }

private:
    QPainter* Painter();
    // Fills logical pixels with whole device pixels.
    void FillDevice(QPainter* p, const QRect& rect, const QBrush& brush);
    void HatchRect(QPainter* p, const QRect& rect, const QColor& color);
    QPaintDevice* device_ = nullptr;
    QPainter* external_ = nullptr;
    std::unique_ptr<QPainter> own_;
    qreal ratio_ = 1;
};
