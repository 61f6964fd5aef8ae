/*
 * Gets a colour from a pending test answer if there is one, otherwise from Qt's dialog.
 */
#include "colordialog.h"

#include "commondialog.h"
#include "dialogseam.h"
#include "syscolors.h"

#include <QColorDialog>
#include <QWidget>

TColorDialog::TColorDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

bool TColorDialog::Execute() {
    // The outer optional says whether an answer is pending; an empty inner one is a cancel.
    if (auto answer = DialogSeam::TakeColorAnswer()) {
        if (!*answer)
            return false;
        color_ = **answer;
        return true;
    }
    QColorDialog dialog(ColorToQColor(color_), owner_ ? owner_->window() : nullptr);
    if (!RunCommonDialog(dialog))
        return false;
    QColor chosen = dialog.selectedColor();
    color_ = RGBColor(chosen.red(), chosen.green(), chosen.blue());
    return true;
}
