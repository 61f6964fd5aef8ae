/*
 * Passes a click on to the button's form and its handler, and hooks the form's keys once the
 * button is marked default or cancel.
 */
#include "button.h"

#include "dialogkeys.h"

TButton::TButton(QWidget* parent, const QString& name) : TControl<QPushButton>(parent, name) {
    // Enter and Esc are the form's business (dialogkeys.h), also for the default button.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        // In a window that is not a TForm the result goes nowhere, yet OnClick still runs.
        if (modalResult_ != mrNone)
            if (auto* form = dynamic_cast<TForm*>(window()))
                form->SetModalResult(modalResult_);
        if (OnClick)
            DispatchControlEvent(OnClick);
    });
}

void TButton::SetDefault(bool on) {
    setDefault(on);
    WatchFormKeys();
}

void TButton::SetCancel(bool on) {
    cancel_ = on;
    WatchFormKeys();
}

void TButton::Click() {
    if (isEnabled())
        click();
}

void TButton::WatchFormKeys() {
    DialogKeys::Watch(window());
}
