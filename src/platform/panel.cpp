/*
 * Draws the caption itself over the frame that QFrame paints, and tells the alignment code how
 * much edge to keep free. The caption starts out as the control's name.
 */
#include "panel.h"

#include "syscolors.h"

#include <QPainter>

TPanel::TPanel(QWidget* parent, const QString& name)
    : TControl<QFrame>(parent, name), caption_(name) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(BevelWidth);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(clBtnFace));
    setPalette(palette);
    setAutoFillBackground(true);
    SetAlignInset(this, BevelWidth + borderWidth_);
}

void TPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TPanel::SetBorderWidth(int width) {
    // A negative width counts as 0. The inset includes the bevel, so a width of 4 keeps 5 pixels
    // free.
    borderWidth_ = std::max(width, 0);
    SetAlignInset(this, BevelWidth + borderWidth_);
}

void TPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // Painted after the frame and background, which would otherwise cover the text.
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}
