#pragma once
// The standard colour dialog. Execute shows it with Color preselected and
// returns true only when the user confirms; cancelling leaves Color as it was.

#include "color.h"

#include <QObject>

class QWidget;

class TColorDialog : public QObject {
public:
    // The dialog opens over the owner's window.
    explicit TColorDialog(QWidget* owner);

    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    bool Execute();

private:
    QWidget* owner_;
    TColor color_ = clBlack;
};
