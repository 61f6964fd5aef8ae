#pragma once
// A picture on a form. With AutoSize on, the control takes the picture's size.

#include "control.h"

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
    QPixmap Picture() const { return pixmap(); }
    void SetPicture(const QPixmap& picture) {
        setPixmap(picture);
        FitPicture();
    }

private:
    void FitPicture() {
        if (autoSize_ && !pixmap().isNull())
            resize(pixmap().size());
    }
    bool autoSize_ = false;
};
