#pragma once
// Follows the desktop's scale where Qt does not by itself (XSETTINGS, Plasma's
// saved settings): reads what the desktop says and sets Qt's scale variables
// before Qt starts. What wins over what is in rules/desktopscale.h.

#include <QByteArray>
#include <optional>

// What the X server says about the scale: the `Xft.dpi` resource and the
// XSETTINGS manager's settings. Read over a connection of its own, made and
// closed before Qt connects (Qt fixes its scale when it connects).
struct XDesktopSettings {
    // Both empty when there is no X display.
    static XDesktopSettings Read();

    std::optional<QByteArray> resources; // the RESOURCE_MANAGER text, when set
    std::optional<QByteArray> xsettings; // the manager's settings, when one runs
};

// Call before the QApplication is made. Prints the values it refuses, and with
// WRENPAD_DEBUG_SCALE set, the scale chosen and what decided it. The variables
// it sets stay for the life of the program: Qt reads them again for screens
// that are plugged in later.
void FollowDesktopScale();
