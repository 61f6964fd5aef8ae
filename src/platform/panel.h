#pragma once
// A panel: a raised box in the button-face colour with a centred caption,
// holding other controls. Its BorderWidth is a margin inside the bevel that
// aligned controls keep clear of.

#include "align.h"
#include "control.h"
#include "font.h"

#include <QFrame>

class TPanel : public TControl<QFrame> {
public:
    TPanel(QWidget* parent, const QString& name);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    void SetAlign(TAlign align) { ::SetAlign(this, align); }
    // A font of the panel's own (the panel no longer follows its form's font).
    void SetFont(const TFont& font) { setFont(font.ToQFont()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int BevelWidth = 1;
    QString caption_;
    int borderWidth_ = 0;
};
