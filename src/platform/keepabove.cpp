#include "keepabove.h"

#include "form.h"
#include "x11.h"

#include <QWidget>
#include <QWindow>

namespace {
bool dialogsAbove = false;
} // namespace

namespace KeepAbove {
void Set(QWidget* window, bool above) {
    if (!window || IsAbove(window) == above)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, above);
    // The widget's own record first, which makes nothing anew; a native
    // window made later takes its flags from there.
    window->overrideWindowFlags(flags);
    // A native window that exists takes it at once: as a hint for its next
    // map, or (mapped) by a message to the window manager.
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    handle->setFlags(flags);
    // Qt passes the flags on with the window's event mask of its own, which
    // asks for exposures again: a note whose picture the server keeps would
    // wake the program at every uncovering.
    if (auto* form = qobject_cast<TForm*>(window); form && form->PictureKept())
        X11::StopExposures(form);
}

bool IsAbove(const QWidget* window) {
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void SetDialogsAbove(bool on) {
    dialogsAbove = on;
}

bool DialogsAbove() {
    return dialogsAbove;
}

void PrepareDialog(QWidget* dialog) {
    // A form of the top-most band stays there in any case.
    if (auto* form = qobject_cast<TForm*>(dialog); form && form->CreateParams().StaysOnTop)
        return;
    Set(dialog, dialogsAbove);
}
} // namespace KeepAbove
