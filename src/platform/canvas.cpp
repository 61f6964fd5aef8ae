#include "canvas.h"

#include "bitmap.h"
#include "syscolors.h"

#include <QFontMetrics>

void TCanvas::Attach(QPaintDevice* device) {
    Detach();
    device_ = device;
}

void TCanvas::AttachPainter(QPainter* painter) {
    Detach();
    external_ = painter;
}

void TCanvas::Detach() {
    Finish();
    device_ = nullptr;
    external_ = nullptr;
}

void TCanvas::Finish() {
    own_.reset();
}

QPainter* TCanvas::Painter() {
    if (external_)
        return external_;
    if (!device_)
        return nullptr;
    if (!own_)
        own_ = std::make_unique<QPainter>(device_);
    return own_.get();
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    FillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void TCanvas::FillRect(const QRect& rect) {
    QPainter* p = Painter();
    if (!p || Brush.Style == bsClear || rect.isEmpty())
        return;
    QColor color = ColorToQColor(Brush.Color);
    if (Brush.Style == bsBDiagonal) {
        // A hatch paints only its lines; the background between them stays.
        p->save();
        p->setBackgroundMode(Qt::TransparentMode);
        p->fillRect(rect, QBrush(color, Qt::BDiagPattern));
        p->restore();
    } else {
        p->fillRect(rect, color);
    }
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (Pen.Style == psClear) {
        FillRect(left, top, right - 1, bottom - 1);
        return;
    }
    FillRect(left, top, right, bottom);
    Polyline(
        {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}});
}

void TCanvas::Polyline(const std::vector<QPoint>& points) {
    QPainter* p = Painter();
    if (!p || Pen.Style == psClear || points.empty())
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(ColorToQColor(Pen.Color));
    pen.setWidth(0); // cosmetic: exactly one pixel
    p->setPen(pen);
    p->drawPolyline(points.data(), static_cast<int>(points.size()));
    p->restore();
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    QPainter* p = Painter();
    if (!p)
        return;
    QFont font = Font.ToQFont();
    QFontMetrics metrics(font);
    QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    if (Brush.Style != bsClear && !cell.isEmpty())
        p->fillRect(cell, ColorToQColor(Brush.Color));
    p->save();
    p->setFont(font);
    p->setPen(ColorToQColor(Font.Color));
    p->drawText(QPoint(x, y + metrics.ascent()), text);
    p->restore();
}

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font.ToQFont()).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) const {
    return QFontMetrics(Font.ToQFont()).height();
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    QPainter* p = Painter();
    if (!p || bitmap.Empty())
        return;
    p->drawImage(QPoint(x, y), bitmap.Image());
}
