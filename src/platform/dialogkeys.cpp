/*
 * Puts one event filter on a form, which turns Enter and Esc key presses into button clicks. The
 * filter is a child of the form and dies with it.
 */
#include "dialogkeys.h"

#include "button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace {
class FormKeys : public QObject {
public:
    explicit FormKeys(QWidget* form) : QObject(form), form_(form) { setObjectName(Name); }

    static constexpr const char* Name = "DialogKeys";

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only presses delivered to the form itself count, so a focused control has had its turn
        // first.
        if (watched != form_ || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift and the keypad flag are let through, so Enter on the number pad works too.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        TButton* target = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            target = dynamic_cast<TButton*>(QApplication::focusWidget());
            if (!target || target->window() != form_)
                target = Find([](const TButton* b) { return b->Default(); });
        } else if (key->key() == Qt::Key_Escape) {
            target = Find([](const TButton* b) { return b->Cancel(); });
        }
        // With no button to click, the key goes on to the form's own handling.
        if (!target)
            return false;
        target->Click();
        return true;
    }

private:
    template <class Pred> TButton* Find(Pred pred) const {
        for (QPushButton* candidate : form_->findChildren<QPushButton*>()) {
            auto* button = dynamic_cast<TButton*>(candidate);
            // Hidden and disabled buttons are passed over; the first match in child order wins.
            if (button && pred(button) && button->isVisible() && button->isEnabled())
                return button;
        }
        return nullptr;
    }

    QWidget* form_;
};
} // namespace

namespace DialogKeys {
void Watch(QWidget* form) {
    // The filter's object name marks a form that is already watched; a second filter would click
    // twice.
    if (form->findChild<QObject*>(FormKeys::Name, Qt::FindDirectChildrenOnly))
        return;
    form->installEventFilter(new FormKeys(form));
}
} // namespace DialogKeys
