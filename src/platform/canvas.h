#pragma once
// A drawing surface with a brush, a pen and a font, on an off-screen bitmap or
// on a form while it paints. Rectangles exclude their right column and bottom row.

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
    // One-pixel lines through the points, in the pen colour.
    void Polyline(const std::vector<QPoint>& points);
    // Text with its cell's top-left corner at (x, y); the cell is filled with the brush colour.
    void TextOut(int x, int y, const QString& text);
    // The whole string's extent in the current font: 0 wide for "", one line high.
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    void Draw(int x, int y, const TBitmap& bitmap);

    // The device drawn on. A bitmap's canvas opens its painter on first use and
    // closes it before anyone reaches the pixels; a form's canvas is bound while it paints.
    void Attach(QPaintDevice* device);
    void AttachPainter(QPainter* painter);
    void Detach();
    void Finish(); // ends pending drawing on an attached device

private:
    QPainter* Painter();
    QPaintDevice* device_ = nullptr;
    QPainter* external_ = nullptr;
    std::unique_ptr<QPainter> own_;
};
