/*
 * Gets a font from a pending test answer, colour and character set included, or else from Qt's
 * dialog.
 */
#include "fontdialog.h"

#include "commondialog.h"
#include "dialogseam.h"

#include <QFontDialog>
#include <QWidget>

TFontDialog::TFontDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

bool TFontDialog::Execute() {
    if (auto answer = DialogSeam::TakeFontAnswer()) {
        if (!*answer)
            return false;
        font_.Assign(**answer);
        return true;
    }
    QFontDialog dialog(font_.ToQFont(), owner_ ? owner_->window() : nullptr);
    if (!RunCommonDialog(dialog))
        return false;
    TFont chosen = TFont::FromQFont(dialog.selectedFont(), font_.Color);
    // FromQFont leaves the character set at its default, so the previous one is carried over.
    chosen.Charset = font_.Charset;
    font_ = chosen;
    return true;
}
