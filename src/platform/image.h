#pragma once
// A picture on a form. With AutoSize on, the control takes the picture's size.
// The picture is an icon shown at a size in logical pixels: on a HiDPI screen
// the icon's larger rendering is taken, so it stays sharp.

#include "control.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

class TImage : public TControl<QLabel> {
public:
    TImage(QWidget* parent, const QString& name) : TControl<QLabel>(parent, name) {
        setFocusPolicy(Qt::NoFocus);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on) {
        autoSize_ = on;
        FitPicture();
    }
    // What the control shows: the icon at its size and the screen's pixel ratio.
    QPixmap Picture() const { return pixmap(); }
    void SetPicture(const QIcon& icon, QSize size) {
        icon_ = icon;
        size_ = size;
        ShowPicture();
    }

protected:
    bool event(QEvent* event) override {
        // Moved to a screen with another pixel ratio, or about to be shown on one.
        if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
            ShowPicture();
        return QLabel::event(event);
    }

private:
    void ShowPicture() {
        if (icon_.isNull())
            return;
        const qreal ratio = devicePixelRatioF();
        if (!pixmap().isNull() && pixmap().devicePixelRatio() == ratio)
            return;
        setPixmap(icon_.pixmap(size_, ratio));
        FitPicture();
    }
    void FitPicture() {
        if (autoSize_ && !pixmap().isNull())
            resize(pixmap().deviceIndependentSize().toSize());
    }
    bool autoSize_ = false;
    QIcon icon_;
    QSize size_;
};
