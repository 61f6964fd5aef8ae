#pragma once
// How large the program draws, from what the desktop and the user say.
//
// Qt on X11 follows some of them by itself: the text DPI (the XSETTINGS
// manager's Xft/DPI, else the `Xft.dpi` X resource; 192 is 200 %), the
// user's QT_SCALE_FACTOR (which multiplies it) and QT_SCREEN_SCALE_FACTORS
// (which replaces it for the screens it names). The rest is followed here, by
// setting Qt's variables before Qt starts: QT_SCALE_FACTOR makes up the
// difference between the scale chosen and Qt's own. Highest first:
//
//  1. The user's own Qt variables (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS,
//     QT_ENABLE_HIGHDPI_SCALING=0): the program adds nothing, and Qt does what
//     they say, as in every Qt program. Plasma on X11 sets
//     QT_SCREEN_SCALE_FACTORS for the session itself; that is its scale.
//  2. XSETTINGS, what the running desktop says now: GNOME at 200 % publishes
//     Gdk/WindowScalingFactor 2 and Gdk/UnscaledDPI 96 (Xft/DPI 192), Xfce's
//     "Window Scaling 2x" Gdk/WindowScalingFactor 2 alone, Xfce's custom DPI
//     Xft/DPI. The scale is the window scale times the text DPI (the unscaled
//     one where given) over 96, as GTK programs beside the notes are drawn.
//     It wins over `Xft.dpi`, which Xfce leaves at 96 at 2x.
//  3. Plasma's saved display scale (kdeglobals [KScreen] ScreenScaleFactors),
//     on a Plasma X11 session whose environment lacks what Plasma's start puts
//     there (a program started from outside the session's environment).
//  4. `Xft.dpi`.
//  5. Plasma's forced font DPI (kcmfonts [General] forceFontDPI), which
//     Plasma turns into `Xft.dpi` at login, where no `Xft.dpi` is set.
//  6. What Qt makes of the manager's Xft/DPI by itself, or 100 %.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct DesktopScaleInputs {
    // The environment as the user started the program (null: not set).
    QByteArray qtScaleFactor, qtScreenScaleFactors, qtEnableHighDpiScaling;
    // `Xft.dpi` in the root window's resources, as Qt reads it.
    std::optional<int> resourceDpi;
    // Whether an XSETTINGS manager runs, and its integer settings.
    bool xsettings = false;
    std::optional<qint32> windowScalingFactor; // Gdk/WindowScalingFactor
    std::optional<qint32> xftDpi;              // Xft/DPI, in 1024ths of a dot per inch
    std::optional<qint32> unscaledDpi;         // Gdk/UnscaledDPI, the same
    // A Plasma session on X11, and what its files say (null: not there).
    bool plasmaX11 = false;
    QByteArray kdeScreenScaleFactors;   // "eDP-1=2;HDMI-1=1.5;"
    std::optional<int> kdeForceFontDpi; // 0: not forced
};

struct DesktopScaleChoice {
    // Values for QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS; null: leave unset.
    QByteArray qtScaleFactor, qtScreenScaleFactors;
    double scale = 1;     // the scale the notes get (on every screen when one)
    QString source;       // what decided it, for the log
    QStringList problems; // values refused, each naming itself and where it came from
};

DesktopScaleChoice ChooseDesktopScale(const DesktopScaleInputs& in);

// The scale Qt 6 on X11 takes by itself (before QT_SCALE_FACTOR multiplies
// it): the manager's Xft/DPI where one publishes it (it wins over the
// resource, and Qt follows its changes while it runs), else Xft.dpi, over 96.
double QtOwnScale(const DesktopScaleInputs& in);

// `Xft.dpi` from the text of the RESOURCE_MANAGER property, read as Qt reads
// it: a line "Xft.dpi:" and a whole number above 0; the last one counts.
std::optional<int> XftDpiResource(const QByteArray& resources);

// An entry of a KDE configuration file (INI-like: "[Group]" lines, "key=value"
// lines, "#" comments, "key[$e]" flags); null when absent.
QByteArray KdeConfigEntry(const QByteArray& text, const QByteArray& group, const QByteArray& key);
