#pragma once
// A push button. The caption marks its access key with "&". A click first
// gives the form the button's modal result (when it has one), which ends a
// modal form, then runs OnClick. The Default button is clicked by Enter and
// the Cancel button by Esc anywhere in the form, unless the focused control
// keeps the key (a memo keeps Enter); Enter on a focused button clicks that one.

#include "control.h"
#include "form.h"

#include <QMenu>
#include <QPushButton>
#include <functional>

class TButton : public TControl<QPushButton> {
public:
    TButton(QWidget* parent, const QString& name);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    bool Default() const { return isDefault(); }
    void SetDefault(bool on);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on);
    // Clicks the button as the mouse or keyboard would.
    void Click();
    // A button with a drop-down menu opens the menu below itself when clicked.
    QMenu* DropDownMenu() const { return menu(); }
    void SetDropDownMenu(QMenu* dropDown) { setMenu(dropDown); }

    std::function<void()> OnClick;

private:
    void WatchFormKeys();
    int modalResult_ = mrNone;
    bool cancel_ = false;
};
