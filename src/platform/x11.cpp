#include "x11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QSet>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Borrowed from Qt, so it must not be closed here. The result is null without an application
// object and on platforms other than X11. It is looked up on every call instead of being kept, so
// a call made after the application object has gone gets null, not a dead connection.
xcb_connection_t* Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Takes the first screen of the setup data, which arrived when the connection opened: no round
// trip, and nothing to free.
xcb_window_t Root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// xcb allocates replies with malloc, so they have to go back through free, not delete.
struct FreeReply {
    void operator()(void* reply) const { free(reply); }
};
// Owns one reply. Null means that the request failed or the connection broke, so test it before
// reading a field.
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

// The atoms this file uses, interned together once (one wait for all).
enum AtomName {
    NetWmState,
    SkipTaskbar,
    SkipPager,
    SkipSwitcher,
    StateAbove,
    StateBelow,
    ClientListStacking,
    WindowType,
    TypeDock,
    TypeDesktop,
    Manager,
    WmDesktop,
    CurrentDesktop,
    StateSticky,
    AtomCount
};

xcb_atom_t Atom(xcb_connection_t* c, AtomName name) {
    static const std::array<const char*, AtomCount> names = {
        "_NET_WM_STATE",
        "_NET_WM_STATE_SKIP_TASKBAR",
        "_NET_WM_STATE_SKIP_PAGER",
        "_KDE_NET_WM_STATE_SKIP_SWITCHER",
        "_NET_WM_STATE_ABOVE",
        "_NET_WM_STATE_BELOW",
        "_NET_CLIENT_LIST_STACKING",
        "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_DOCK",
        "_NET_WM_WINDOW_TYPE_DESKTOP",
        "MANAGER",
        "_NET_WM_DESKTOP",
        "_NET_CURRENT_DESKTOP",
        "_NET_WM_STATE_STICKY",
    };
    static const std::array<xcb_atom_t, AtomCount> atoms = [c] {
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
        for (size_t i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(names[i])), names[i]);
        std::array<xcb_atom_t, AtomCount> result{};
        for (size_t i = 0; i < AtomCount; ++i) {
            Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
            result[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        }
        return result;
    }();
    return atoms[name];
}

// A widget without a native window has no handle and gives NONE, which callers take as a reason to
// stop. Functions that need the window to exist call QWidget::winId first.
xcb_window_t WindowId(QWidget* window) {
    QWindow* handle = window->windowHandle();
    return handle ? static_cast<xcb_window_t>(handle->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

// The atoms or window ids that a property holds (32-bit items).
std::vector<uint32_t> Items(xcb_get_property_reply_t* reply) {
    // A property that is not set comes back as a reply of format 0, so it ends here as an empty
    // list, just like a failed request.
    if (!reply || reply->format != 32)
        return {};
    auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes: 12 bytes are three items.
    return {data, data + xcb_get_property_value_length(reply) / 4};
}

// NONE is ruled out first, so an atom that could not be interned does not match a zero item in the
// list.
bool Holds(const std::vector<uint32_t>& items, xcb_atom_t atom) {
    return atom != XCB_ATOM_NONE && std::find(items.begin(), items.end(), atom) != items.end();
}

// A cardinal property's value (its first item), or nothing.
std::optional<unsigned> Cardinal(xcb_get_property_reply_t* reply) {
    // A property that is not set has neither this type nor this format. The result is optional
    // because 0 is a real value here, the first workspace.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply));
}

// Questions about workspaces asked before a hide, one per window, whose
// answers are read at the next show.
QHash<QWidget*, xcb_get_property_cookie_t>& OpenQuestions() {
    // Keyed by address, so an entry has to go before its widget does: a new widget at the same
    // address would otherwise inherit the old question.
    static QHash<QWidget*, xcb_get_property_cookie_t> questions;
    return questions;
}
} // namespace

namespace X11 {
bool Available() {
    return Connection() != nullptr;
}

void KeepOutOfWindowLists(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    window->winId(); // make sure the native window exists
    xcb_window_t id = WindowId(window);
    if (id == XCB_WINDOW_NONE)
        return;
    // The window is withdrawn here: the window manager keeps no state of it,
    // and Qt adds its own states to these when it maps the window.
    // Skip-taskbar alone keeps a window out of the Alt+Tab lists of openbox,
    // xfwm4 and mutter; KWin lists such a window all the same and leaves out
    // only one with its own skip-switcher state (the others ignore it). The
    // window type stays what it is: the states are enough everywhere, and
    // they change nothing of how a window is stacked or takes the keyboard,
    // which a type (a utility window) may on some window managers.
    const xcb_atom_t atoms[] = {Atom(c, SkipTaskbar), Atom(c, SkipPager), Atom(c, SkipSwitcher)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, NetWmState), XCB_ATOM_ATOM, 32, 3,
                        atoms);
}

void GiveInputFocus(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return;
    const xcb_window_t id = WindowId(window);
    if (id == XCB_WINDOW_NONE)
        return;
    // This has to wait for the server: focusing a window that is not viewable is a protocol error.
    // Viewable is stricter than mapped, since every ancestor must be mapped too.
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return;
    // With PARENT the focus passes to the window's parent, not to nothing, once this window stops
    // being viewable.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(c);
}

void Flush() {
    if (xcb_connection_t* c = Connection())
        xcb_flush(c);
}

// The server lets only one client at a time redirect the root window's substructure, and holding
// that right is what makes a client the window manager. It therefore shows in the combined event
// masks of all clients. If the question fails, a window manager is assumed.
bool WindowManagerRunning() {
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, Root(c)), nullptr));
    return !attributes || (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

bool OrdinaryWindowsShown(const QList<QWidget*>& except) {
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    // The limit counts 32-bit units, so up to 65536 window ids are read.
    Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, Root(c), Atom(c, ClientListStacking), XCB_ATOM_WINDOW, 0, 1 << 16),
        nullptr));
    if (!list || list->type != XCB_ATOM_WINDOW)
        return true;
    QSet<uint32_t> skipped;
    // A widget without a native window adds NONE here, which matches no real window.
    for (QWidget* window : except)
        skipped.insert(WindowId(window));
    // Ask for every window's type and state first, then read the answers: one wait in all.
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    for (uint32_t id : Items(list.get()))
        if (!skipped.contains(id))
            cookies.emplace_back(
                xcb_get_property(c, 0, id, Atom(c, WindowType), XCB_ATOM_ATOM, 0, 64),
                xcb_get_property(c, 0, id, Atom(c, NetWmState), XCB_ATOM_ATOM, 0, 64));
    // A window that went meanwhile answers with an error, kept out of the event queue.
    auto read = [c](xcb_get_property_cookie_t cookie) {
        xcb_generic_error_t* error = nullptr;
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, &error));
        free(error);
        return reply;
    };
    bool found = false;
    for (auto [typeCookie, stateCookie] : cookies) {
        Reply<xcb_get_property_reply_t> type = read(typeCookie);
        Reply<xcb_get_property_reply_t> state = read(stateCookie);
        // A living window without these properties still gets replies, only empty ones, so two
        // null replies mean that it went. A window with empty lists belongs to no special band and
        // counts as ordinary.
        if (!type && !state)
            continue; // gone
        std::vector<uint32_t> types = Items(type.get()), states = Items(state.get());
        bool otherBand = Holds(types, Atom(c, TypeDock)) || Holds(types, Atom(c, TypeDesktop)) ||
                         Holds(states, Atom(c, StateAbove)) || Holds(states, Atom(c, StateBelow));
        // The loop runs on after a match instead of breaking off, because every cookie must be
        // read: an unclaimed reply would stay in xcb's memory.
        found = found || !otherBand;
    }
    return found;
}

namespace {
// A new owner of a manager selection (a notification area among them) says so
// in a MANAGER client message to the root window (the XEmbed tray protocol).
class TrayManagerFilter : public QAbstractNativeEventFilter {
public:
    explicit TrayManagerFilter(std::function<void()> arrived) : arrived_(std::move(arrived)) {}
    // Returns false on every path, so Qt still handles each event itself.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit marks an event that another client sent, as manager announcements are.
        // Without the mask such a message would read as 161 (33 + 128) and not match 33, the
        // client message type.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
        xcb_connection_t* c = Connection();
        // The selection named in the message is not compared, so a call of arrived means only that
        // some manager came, not that it is a notification area.
        if (c && client->type == Atom(c, Manager))
            // Qt reads the message too, after this filter: ask once it has.
            QTimer::singleShot(0, QCoreApplication::instance(), arrived_);
        return false;
    }

private:
    std::function<void()> arrived_;
};
} // namespace

void WatchForTrayManagers(std::function<void()> arrived) {
    static bool watching = false;
    xcb_connection_t* c = Connection();
    if (!c || watching)
        return;
    // Set only once there is a connection, so an earlier call without one does not use up the
    // single chance.
    watching = true;
    // The message goes to clients that listen for structure changes of the
    // root window; add that to what this connection already listens for.
    const xcb_window_t root = Root(c);
    // Setting an event mask replaces all that this connection had selected on the window. Without
    // reading the old mask first, Qt would lose its own root window events.
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr));
    const uint32_t mask[] = {(attributes ? attributes->your_event_mask : 0u) |
                             XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, mask);
    xcb_flush(c);
    // Static because the application keeps only a pointer to the filter, which must outlive this
    // call.
    static TrayManagerFilter filter(std::move(arrived));
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

void SetWorkspaceBeforeMap(QWidget* window, std::optional<unsigned> workspace) {
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    window->winId(); // make sure the native window exists
    const xcb_window_t id = WindowId(window);
    if (id == XCB_WINDOW_NONE)
        return;
    if (workspace) {
        const uint32_t value = *workspace;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, WmDesktop), XCB_ATOM_CARDINAL, 32,
                            1, &value);
    } else {
        xcb_delete_property(c, id, Atom(c, WmDesktop));
    }
    // Before the map xfwm4 clamps a workspace number it does not have to its
    // last workspace, 0xFFFFFFFF among them, and puts the window there; it
    // takes the sticky state instead, as do openbox, KWin and mutter (each
    // also reads the number). The states were just set anew (KeepOutOfWindowLists): adding
    // to them needs no look at what they hold.
    if (workspace == AllWorkspaces) {
        const xcb_atom_t sticky = Atom(c, StateSticky);
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, Atom(c, NetWmState), XCB_ATOM_ATOM, 32, 1,
                            &sticky);
    }
}

void MoveToWorkspace(QWidget* window, unsigned workspace) {
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    const xcb_window_t id = WindowId(window);
    if (id == XCB_WINDOW_NONE)
        return;
    // The request as the window managers' conventions (EWMH) have it: a
    // message to the root window, from an ordinary program (source 1). After
    // the map the number alone is enough: openbox, xfwm4, KWin and mutter
    // stick a window on 0xFFFFFFFF and unstick a sticky one on a workspace's
    // number.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = Atom(c, WmDesktop);
    message.data.data32[0] = workspace;
    message.data.data32[1] = 1;
    // The server passes the message to clients that selected either of these events on the root
    // window, which is how it reaches the window manager. Writing the property directly would not
    // move a window that is already managed.
    xcb_send_event(c, 0, Root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

std::optional<unsigned> CurrentWorkspace() {
    xcb_connection_t* c = Connection();
    if (!c)
        return std::nullopt;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, Root(c), Atom(c, CurrentDesktop), XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    return Cardinal(reply.get());
}

// Call it before the hide: the server works through one connection's requests in order, so it
// reads the property while the window is still shown. The created test keeps a mere question from
// making a native window.
void AskWorkspaceBeforeHide(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const xcb_window_t id = WindowId(window);
    if (id == XCB_WINDOW_NONE)
        return;
    // An older question is discarded first. Overwriting its cookie would leave a reply that nobody
    // claims.
    Forget(window);
    OpenQuestions().insert(window,
                           xcb_get_property(c, 0, id, Atom(c, WmDesktop), XCB_ATOM_CARDINAL, 0, 1));
}

// Waits only if the answer has not arrived yet. The value dates from when the server handled the
// question, so what the window manager did to the property afterwards does not show.
std::optional<unsigned> WorkspaceBeforeHide(QWidget* window) {
    xcb_connection_t* c = Connection();
    auto question = OpenQuestions().find(window);
    if (!c || question == OpenQuestions().end())
        return std::nullopt;
    const xcb_get_property_cookie_t cookie = *question;
    // The cookie is copied out before this, since erasing invalidates the iterator. With the entry
    // gone, a second call finds nothing and does not wait for a reply already taken.
    OpenQuestions().erase(question);
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, &error));
    free(error);
    return Cardinal(reply.get());
}

// Does nothing for a window without an open question. Otherwise xcb is told to drop the reply
// whenever it comes, and the entry goes even when the connection has already gone.
void Forget(QWidget* window) {
    auto question = OpenQuestions().find(window);
    if (question == OpenQuestions().end())
        return;
    if (xcb_connection_t* c = Connection())
        xcb_discard_reply(c, question->sequence);
    OpenQuestions().erase(question);
}

void IgnoreEvents(const QList<QWidget*>& windows) {
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    const uint32_t none[] = {XCB_EVENT_MASK_NO_EVENT};
    // Event masks are kept per client, so other programs go on receiving theirs. For this program
    // it also ends what WatchForTrayManagers listens for, and nothing here turns it back on.
    xcb_change_window_attributes(c, Root(c), XCB_CW_EVENT_MASK, none);
    for (QWidget* window : windows)
        if (window->testAttribute(Qt::WA_WState_Created))
            if (xcb_window_t id = WindowId(window); id != XCB_WINDOW_NONE)
                xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, none);
}

namespace {
// The setup's pixel layout for the screen's own depth: a pixel of a 32-bit image
// (blue, green, red, unused from the lowest byte up) is a pixel of the server.
bool ServerTakesOurPixels(xcb_connection_t* c) {
    // Three things must agree before image bytes can be sent unconverted: the byte order, the
    // storage of 24-bit pixels and the colour masks of the root visual. Whatever is not found
    // counts as a no.
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (setup->image_byte_order !=
        (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (screen->root_depth != 24)
        return false;
    bool format = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == 24)
            format = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    bool visual = false;
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth))
        for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                visual = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                         v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                         v.data->blue_mask == 0xFF;
    return format && visual;
}

// What the windows that keep a picture have in common, learnt from the first:
// their depth, and the events Qt asked for when it made them (all alike).
struct KeptWindows {
    bool known = false;
    bool usable = false;
    uint32_t keptEvents = 0;
    // One context serves every picture, because a context works with any drawable of the same
    // screen and depth.
    xcb_gcontext_t gc = XCB_NONE;
};
KeptWindows& Kept() {
    static KeptWindows kept;
    return kept;
}

bool LearnKeptWindows(xcb_connection_t* c, xcb_window_t id) {
    KeptWindows& kept = Kept();
    if (kept.known)
        return kept.usable;
    auto geometryCookie = xcb_get_geometry(c, id);
    auto attributesCookie = xcb_get_window_attributes(c, id);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    if (!geometry || !attributes)
        return false; // the window went: learn from the next
    kept.known = true;
    kept.usable = geometry->depth == 24;
    // Without exposures: the server paints the window from its picture.
    // Without property changes: Qt reads a window's state back after each
    // change of _NET_WM_STATE or WM_STATE, a question it waits for, only to
    // learn whether the window is minimised, maximised or full-screen, which
    // a window that keeps its picture (a note: never on a taskbar, never
    // maximised by the program) does not ask about; the window manager
    // rewrites those properties several times as it takes a window in, and
    // each of those answers costs the X server a round of its own. What the
    // program asks about (the workspace before a hide) it asks for itself.
    kept.keptEvents =
        attributes->your_event_mask &
        ~static_cast<uint32_t>(XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_PROPERTY_CHANGE);
    return kept.usable;
}

// The largest image request worth sending at once: within the server's limit,
// and small enough that the server goes on serving other programs in between.
uint32_t MaxImageBytes(xcb_connection_t* c) {
    // The server states its limit in units of four bytes. A limit of 65535 gives 262140 bytes,
    // less 64 for the request's own header: 262076. Larger limits are cut to 262144 - 64 = 262080.
    static const uint32_t bytes = [c] {
        const uint64_t limit = uint64_t{xcb_get_maximum_request_length(c)} * 4;
        return static_cast<uint32_t>(std::min<uint64_t>(limit, 256 * 1024) - 64);
    }();
    return bytes;
}
} // namespace

bool CanKeepPictures() {
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    // Evaluated only once a connection exists, so a "no" given for want of one is not remembered.
    static const bool can = ServerTakesOurPixels(c);
    return can;
}

unsigned KeepPicture(QWidget* window, const QImage& picture, unsigned previous) {
    xcb_connection_t* c = Connection();
    if (!c || !CanKeepPictures() || picture.isNull() || picture.format() != QImage::Format_RGB32 ||
        picture.width() > 32767 || picture.height() > 32767)
        return 0;
    const xcb_window_t id = WindowId(window);
    if (id == XCB_WINDOW_NONE || !LearnKeptWindows(c, id))
        return 0;
    KeptWindows& kept = Kept();
    const auto w = static_cast<uint16_t>(picture.width());
    const auto h = static_cast<uint16_t>(picture.height());
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 24, pixmap, id, w, h);
    if (kept.gc == XCB_NONE) {
        kept.gc = xcb_generate_id(c);
        xcb_create_gc(c, kept.gc, pixmap, 0, nullptr);
    }
    const auto stride = static_cast<uint32_t>(picture.bytesPerLine());
    const int rowsAtOnce = static_cast<int>(std::max<uint32_t>(1, MaxImageBytes(c) / stride));
    for (int y = 0; y < h; y += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, h - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, kept.gc, w, static_cast<uint16_t>(rows),
                      0, static_cast<int16_t>(y), 0, 24, stride * static_cast<uint32_t>(rows),
                      picture.constScanLine(y));
    }
    const uint32_t background[] = {pixmap};
    xcb_change_window_attributes(c, id, XCB_CW_BACK_PIXMAP, background);
    if (previous == 0) {
        const uint32_t events[] = {kept.keptEvents};
        xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, events);
    }
    xcb_clear_area(c, 0, id, 0, 0, 0, 0);
    if (previous != 0)
        xcb_free_pixmap(c, previous);
    return pixmap;
}

void StopExposures(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !CanKeepPictures())
        return;
    const xcb_window_t id = WindowId(window);
    // A window that cannot keep a picture paints itself and needs them all.
    if (id == XCB_WINDOW_NONE || !LearnKeptWindows(c, id))
        return;
    const uint32_t events[] = {Kept().keptEvents};
    xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, events);
}

bool WindowMapped(QWidget* window) {
    xcb_connection_t* c = Connection();
    const xcb_window_t id = c ? WindowId(window) : xcb_window_t(XCB_WINDOW_NONE);
    if (id == XCB_WINDOW_NONE)
        return true;
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), &error));
    // A window gone meanwhile waits for nothing.
    free(error);
    return !attributes || attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

void DropPicture(QWidget* window, unsigned picture) {
    xcb_connection_t* c = Connection();
    if (!c || picture == 0)
        return;
    const xcb_window_t id = WindowId(window);
    if (id != XCB_WINDOW_NONE) {
        const uint32_t background[] = {XCB_BACK_PIXMAP_NONE};
        xcb_change_window_attributes(c, id, XCB_CW_BACK_PIXMAP, background);
    }
    xcb_free_pixmap(c, picture);
}

// Takes 0 as "no picture". A released id must not be passed to KeepPicture as previous.
void ReleasePicture(unsigned picture) {
    if (xcb_connection_t* c = Connection(); c && picture != 0)
        xcb_free_pixmap(c, picture);
}

void SetShape(QWidget* window, const QRegion& region) {
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    const xcb_window_t id = WindowId(window);
    if (!shape || !shape->present || id == XCB_WINDOW_NONE)
        return;
    // Sending an empty list of rectangles would leave nothing of the window visible, so an empty
    // region removes the shape instead.
    if (region.isEmpty()) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
        return;
    }
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region)
        rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                         static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    // UNSORTED makes no promise about the order of the rectangles; promising one that does not
    // hold could be answered with an error.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id,
                         0, 0, static_cast<uint32_t>(rects.size()), rects.data());
}
} // namespace X11
