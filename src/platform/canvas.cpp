#include "canvas.h"

#include "bitmap.h"
#include "devicepixels.h"
#include "syscolors.h"

#include <QFontMetrics>

namespace {
// The device pixels of a line one logical pixel wide from a to b (both
// included) along a row or a column. Across the line it is as many device
// pixels wide as the ratio rounded, ending where its logical pixel ends: an
// outline is equally wide on all four sides, at the window's very edges.
QRect LineRect(QPoint a, QPoint b, qreal ratio) {
    const int width = std::max(1, qRound(ratio));
    auto span = [&](int from, int to, bool across) {
        const int first = std::min(from, to), last = std::max(from, to);
        const int end = DeviceEdge(last + 1, ratio);
        return across ? std::pair{end - width, end} : std::pair{DeviceEdge(first, ratio), end};
    };
    const auto [left, right] = span(a.x(), b.x(), a.x() == b.x());
    const auto [top, bottom] = span(a.y(), b.y(), a.y() == b.y());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
} // namespace

void TCanvas::Attach(QPaintDevice* device, qreal ratio) {
    Detach();
    device_ = device;
    ratio_ = ratio;
}

void TCanvas::AttachPainter(QPainter* painter, qreal ratio) {
    Detach();
    external_ = painter;
    ratio_ = ratio;
    if (ratio != 1)
        painter->setWorldTransform(QTransform::fromScale(ratio, ratio));
}

void TCanvas::Detach() {
    Finish();
    device_ = nullptr;
    external_ = nullptr;
    ratio_ = 1;
}

void TCanvas::Finish() {
    own_.reset();
}

QPainter* TCanvas::Painter() {
    if (external_)
        return external_;
    if (!device_)
        return nullptr;
    if (!own_) {
        own_ = std::make_unique<QPainter>(device_);
        if (ratio_ != 1)
            own_->scale(ratio_, ratio_);
    }
    return own_.get();
}

void TCanvas::FillDevice(QPainter* p, const QRect& rect, const QBrush& brush) {
    if (ratio_ == 1) {
        p->fillRect(rect, brush);
        return;
    }
    p->save();
    p->resetTransform();
    p->fillRect(DeviceRect(rect, ratio_), brush);
    p->restore();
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
        HatchRect(p, rect, color);
    } else {
        FillDevice(p, rect, color);
    }
}

void TCanvas::HatchRect(QPainter* p, const QRect& rect, const QColor& color) {
    // A hatch paints only its lines; the background between them stays.
    const qreal scale = ratio_ * p->device()->devicePixelRatio();
    if (scale == 1) {
        p->save();
        p->setBackgroundMode(Qt::TransparentMode);
        p->fillRect(rect, QBrush(color, Qt::BDiagPattern));
        p->restore();
        return;
    }
    // Qt's pattern would keep its lines one device pixel wide and 8 apart;
    // the hatching keeps its look, in lines as wide as a logical pixel.
    const QRect device = DeviceRect(rect, scale);
    QImage hatch(device.size(), QImage::Format_ARGB32_Premultiplied);
    hatch.fill(Qt::transparent);
    const QRgb line = color.rgba();
    for (int y = 0; y < hatch.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(hatch.scanLine(y));
        for (int x = 0; x < hatch.width(); ++x)
            if (OnHatchLine(device.x() + x, device.y() + y, scale))
                row[x] = line;
    }
    hatch.setDevicePixelRatio(scale);
    p->drawImage(QPointF(device.topLeft()) / scale, hatch);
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
    const QColor color = ColorToQColor(Pen.Color);
    if (ratio_ != 1) {
        // Lines along the rows and columns cover whole device pixels: an
        // outline stays sharp at every ratio.
        bool slanted = false;
        for (size_t i = 1; i < points.size(); ++i) {
            if (points[i].x() == points[i - 1].x() || points[i].y() == points[i - 1].y()) {
                p->save();
                p->resetTransform();
                p->fillRect(LineRect(points[i - 1], points[i], ratio_), color);
                p->restore();
            } else {
                slanted = true;
            }
        }
        if (!slanted)
            return;
    }
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(color);
    // Cosmetic, one device pixel wide, at a ratio of 1: exactly one pixel.
    pen.setWidth(ratio_ == 1 ? 0 : std::max(1, qRound(ratio_)));
    pen.setCosmetic(true);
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
        FillDevice(p, cell, ColorToQColor(Brush.Color));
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
    const QImage& image = bitmap.Image();
    if (ratio_ == 1 && bitmap.PixelRatio() == 1) {
        p->drawImage(QPoint(x, y), image);
        return;
    }
    p->save();
    p->resetTransform();
    const QPoint at(DeviceEdge(x, ratio_), DeviceEdge(y, ratio_));
    const qreal scale = ratio_ / bitmap.PixelRatio();
    if (scale == 1) {
        p->drawImage(at, image);
    } else {
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->drawImage(
            QRect(at, QSize(qRound(image.width() * scale), qRound(image.height() * scale))), image);
    }
    p->restore();
}
