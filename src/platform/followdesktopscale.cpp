/*
 * Gathers what the environment, the X server and KDE's configuration files say about scaling into
 * one DesktopScaleInputs, lets ChooseDesktopScale decide, and puts the result in Qt's environment
 * variables. FollowDesktopScale drives it: XDesktopSettings::Read fetches raw property bytes over
 * a short-lived xcb connection, and the parsers turn them into numbers. A source that is absent
 * leaves its input unset and does not stop the run. The process environment is the only output
 * besides messages on stderr, so the call has to come before Qt reads those variables.
 */
#include "followdesktopscale.h"

#include "desktopscale.h"
#include "filestamp.h"
#include "xsettings.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// xcb hands out replies allocated with malloc, so they must go back through free, not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Waits for the answer to a request already sent. A failed request gives XCB_ATOM_NONE, which
// callers have to allow for.
xcb_atom_t Atom(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A whole property of any type; nothing when it is not set (or the window is
// gone: a settings manager may quit at any time).
std::optional<QByteArray> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    QByteArray bytes;
    // Each round asks for at most 65536 units, which is 262144 bytes; a longer property takes
    // several rounds.
    uint32_t offset = 0; // in 32-bit units, as the request counts
    for (;;) {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, 1 << 16),
            nullptr));
        // A property that is not in 8-bit format counts as not set. One that is set but empty
        // passes this test and comes back as an empty array, not as nullopt.
        if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8)
            return bytes.isEmpty() ? std::nullopt : std::optional(bytes);
        const int length = xcb_get_property_value_length(reply.get());
        bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        if (reply->bytes_after == 0 || length == 0)
            return bytes;
        // The division is exact: when bytes remain, the server has filled the whole request, so
        // 262144 bytes move the offset on by 65536.
        offset += static_cast<uint32_t>(length) / 4;
    }
}

// A file of the user's KDE configuration ($XDG_CONFIG_HOME/NAME); null when
// it is not there or not a plain file (read as the notes are: never blocks).
QByteArray KdeConfigFile(const QString& name) {
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty variable counts as unset; otherwise the path would start at the root folder.
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    const FileRead read = ReadWholeFile(folder + QLatin1Char('/') + name);
    return read.outcome == FileRead::Outcome::Read ? read.bytes : QByteArray();
}

bool PlasmaOnX11() {
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    bool kde = false;
    // The variable is a colon-separated list, so "ubuntu:KDE" matches as well as "KDE".
    for (const QByteArray& name : desktop.split(':'))
        kde = kde || name == "KDE";
    return kde && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qgetenv("XDG_SESSION_TYPE") != "wayland";
}

QByteArray Variable(const char* name) {
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
}

} // namespace

XDesktopSettings XDesktopSettings::Read() {
    XDesktopSettings settings;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even when it fails, and that object still has to be
    // released with xcb_disconnect.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return settings;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen that DISPLAY names: ":0.1" gives screenNumber 1 and so one step. If the
    // list runs out first, rem is 0 and both settings stay empty.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(c);
        return settings;
    }
    const xcb_window_t root = screens.data->root;
    // Both names are asked for at once: one wait for the two answers.
    const QByteArray selection = "_XSETTINGS_S" + QByteArray::number(screenNumber);
    const auto selectionCookie =
        xcb_intern_atom(c, 0, static_cast<uint16_t>(selection.size()), selection.constData());
    // 19 is the length of the name and must change with it. The 0 before it has the server create
    // the atom if it does not exist yet.
    const auto settingsCookie = xcb_intern_atom(c, 0, 19, "_XSETTINGS_SETTINGS");
    settings.resources = Property(c, root, XCB_ATOM_RESOURCE_MANAGER);
    const xcb_atom_t selectionAtom = Atom(c, selectionCookie);
    const xcb_atom_t settingsAtom = Atom(c, settingsCookie);
    // The manager is whoever owns the selection; it keeps its settings on the
    // window that owns it.
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selectionAtom), nullptr));
    // If selectionAtom is none, the owner request fails and owner is null, so that case needs no
    // test of its own.
    if (owner && owner->owner != XCB_WINDOW_NONE && settingsAtom != XCB_ATOM_NONE) {
        // A manager without settings yet still runs: its (empty) say counts.
        settings.xsettings = Property(c, owner->owner, settingsAtom).value_or(QByteArray());
    }
    // Property has copied the bytes out by now, so the settings outlive the connection.
    xcb_disconnect(c);
    return settings;
}

void FollowDesktopScale() {
    // Only the X11 platform has these settings (offscreen tests, Wayland need none).
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // An empty variable leaves the choice of platform to Qt, so the settings are read then too.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return;
    DesktopScaleInputs in;
    in.qtScaleFactor = Variable("QT_SCALE_FACTOR");
    in.qtScreenScaleFactors = Variable("QT_SCREEN_SCALE_FACTORS");
    in.qtEnableHighDpiScaling = Variable("QT_ENABLE_HIGHDPI_SCALING");
    const XDesktopSettings x = XDesktopSettings::Read();
    if (x.resources)
        in.resourceDpi = XftDpiResource(*x.resources);
    QStringList problems;
    if (x.xsettings) {
        in.xsettings = true;
    }
    if (x.xsettings && !x.xsettings->isEmpty()) {
        const XSettingsParse parse = ParseXSettings(*x.xsettings);
        // A parse error is only reported; the lookups below still run on whatever was parsed.
        if (!parse.error.isEmpty())
            problems << QStringLiteral("the desktop's XSETTINGS cannot be read whole: ") +
                            parse.error;
        in.windowScalingFactor = XSettingsInteger(parse, "Gdk/WindowScalingFactor");
        in.xftDpi = XSettingsInteger(parse, "Xft/DPI");
        in.unscaledDpi = XSettingsInteger(parse, "Gdk/UnscaledDPI");
    }
    in.plasmaX11 = PlasmaOnX11();
    if (in.plasmaX11) {
        in.kdeScreenScaleFactors = KdeConfigEntry(KdeConfigFile(QStringLiteral("kdeglobals")),
                                                  "KScreen", "ScreenScaleFactors");
        // Plasma 6 calls the fonts' file kcmfontsrc, Plasma 5 kcmfonts.
        QByteArray fonts = KdeConfigFile(QStringLiteral("kcmfontsrc"));
        // The older name is tried only when the first read gives nothing, not when that file
        // merely lacks forceFontDPI.
        if (fonts.isNull())
            fonts = KdeConfigFile(QStringLiteral("kcmfonts"));
        const QByteArray dpi = KdeConfigEntry(fonts, "General", "forceFontDPI");
        bool ok = false;
        // A missing or non-numeric entry clears ok and leaves the input as it was.
        if (const int value = dpi.toInt(&ok); ok)
            in.kdeForceFontDpi = value;
    }
    const DesktopScaleChoice choice = ChooseDesktopScale(in);
    problems << choice.problems;
    for (const QString& problem : problems)
        std::fprintf(stderr, "wrenpad: %s\n", qUtf8Printable(problem));
    // A null result means leave the variable alone; anything else replaces the value the program
    // was started with.
    if (!choice.qtScaleFactor.isNull())
        qputenv("QT_SCALE_FACTOR", choice.qtScaleFactor);
    if (!choice.qtScreenScaleFactors.isNull())
        qputenv("QT_SCREEN_SCALE_FACTORS", choice.qtScreenScaleFactors);
    if (qEnvironmentVariableIsSet("WRENPAD_DEBUG_SCALE")) {
        const auto said = [](auto value) {
            return value ? QByteArray::number(*value) : QByteArrayLiteral("-");
        };
        // The arrays that said returns live until the whole call ends, so their constData pointers
        // stay valid while fprintf runs.
        std::fprintf(stderr,
                     "wrenpad: scale %g, from %s (Xft.dpi %s; XSETTINGS %s: "
                     "Gdk/WindowScalingFactor %s, Xft/DPI %s, Gdk/UnscaledDPI %s)\n",
                     choice.scale, qUtf8Printable(choice.source), said(in.resourceDpi).constData(),
                     in.xsettings ? "running" : "none", said(in.windowScalingFactor).constData(),
                     said(in.xftDpi).constData(), said(in.unscaledDpi).constData());
    }
}
