/*
 * Brings a form to the front at once if its window is exposed, or else leaves a one-time event
 * filter that does so on the first exposure.
 */
#include "foreground.h"

#include "form.h"
#include "x11.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWindow>

namespace {
void BringToFront(TForm* form) {
    form->raise();
    form->activateWindow();
    X11::GiveInputFocus(form);
}

// Waits for the form's window to appear on screen, once.
class ForegroundOnExpose : public QObject {
public:
    explicit ForegroundOnExpose(TForm* form) : QObject(form), form_(form) { setObjectName(Name); }
    static constexpr const char* Name = "ForegroundOnExpose";

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        // An expose event also arrives when a window becomes hidden, hence the isExposed check.
        if (event->type() == QEvent::Expose && window && window->isExposed() && form_) {
            window->removeEventFilter(this);
            BringToFront(form_);
            // Deferred, because the filter is still running its own method here.
            deleteLater();
        }
        return false;
    }

private:
    QPointer<TForm> form_;
};
} // namespace

void SetForegroundWindow(TForm* form) {
    if (!form)
        return;
    QWindow* window = form->windowHandle();
    if (form->isVisible() && window && window->isExposed()) {
        BringToFront(form);
        return;
    }
    // A waiting filter already covers this request.
    if (form->findChild<QObject*>(ForegroundOnExpose::Name, Qt::FindDirectChildrenOnly))
        return;
    // Without this call windowHandle() could still be null on the next line.
    form->winId(); // the native window, to watch
    form->windowHandle()->installEventFilter(new ForegroundOnExpose(form));
}
