#pragma once
// The standard font dialog. Execute shows it with Font preselected and returns
// true only when the user confirms; cancelling leaves Font as it was. The
// dialog chooses face, size and style; the font's colour is kept.

#include "font.h"

#include <QObject>

class QWidget;

class TFontDialog : public QObject {
public:
    // The dialog opens over the owner's window.
    explicit TFontDialog(QWidget* owner);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font) { font_.Assign(font); }
    bool Execute();

private:
    QWidget* owner_;
    TFont font_;
};
