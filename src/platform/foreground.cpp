#include "foreground.h"

#include "form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <xcb/xcb.h>

namespace {
xcb_connection_t* Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A window manager may turn down an activation request from a program that
// has no recent input of its own (focus-stealing prevention); setting the
// input focus directly on a mapped window still gives the keyboard to it.
void GiveInputFocus(QWindow* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return;
    auto id = static_cast<xcb_window_t>(window->winId());
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    if (!viewable)
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(c);
}

void BringToFront(TForm* form) {
    form->raise();
    form->activateWindow();
    GiveInputFocus(form->windowHandle());
}

// Waits for the form's window to appear on screen, once.
class ForegroundOnExpose : public QObject {
public:
    explicit ForegroundOnExpose(TForm* form) : QObject(form), form_(form) { setObjectName(Name); }
    static constexpr const char* Name = "ForegroundOnExpose";

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && form_) {
            window->removeEventFilter(this);
            BringToFront(form_);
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
    if (form->findChild<QObject*>(ForegroundOnExpose::Name, Qt::FindDirectChildrenOnly))
        return;
    form->winId(); // the native window, to watch
    form->windowHandle()->installEventFilter(new ForegroundOnExpose(form));
}
