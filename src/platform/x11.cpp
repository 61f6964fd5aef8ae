#include "x11.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
xcb_connection_t* Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}
} // namespace

namespace X11 {
bool Available() {
    return Connection() != nullptr;
}

void SkipTaskbarAndPager(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    window->winId(); // make sure the native window exists
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    auto id = static_cast<xcb_window_t>(handle->winId());
    static const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    static const xcb_atom_t skipTaskbar = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    static const xcb_atom_t skipPager = Atom(c, "_NET_WM_STATE_SKIP_PAGER");

    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (reply) {
        auto* existing = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
        int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        atoms.assign(existing, existing + count);
        free(reply);
    }
    for (xcb_atom_t wanted : {skipTaskbar, skipPager})
        if (std::find(atoms.begin(), atoms.end(), wanted) == atoms.end())
            atoms.push_back(wanted);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(c);
}

void Flush() {
    if (xcb_connection_t* c = Connection())
        xcb_flush(c);
}
} // namespace X11
