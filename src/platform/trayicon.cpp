/*
 * Wraps QSystemTrayIcon and adds the wait for a notification area. SetVisible notes whether the
 * icon was shown without one; an announced area reaches AreaArrived, from the X11 watch or the
 * test seam, which has each live icon look and run OnAvailable if it was waiting. The constructor
 * and destructor keep the list of live icons.
 */
#include "trayicon.h"

#include "actions.h"
#include "application.h"
#include "x11.h"

#include <QList>

namespace {
std::optional<bool>& SeamAnswer() {
    static std::optional<bool> answer;
    return answer;
}

QList<TTrayIcon*>& LiveIcons() {
    static QList<TTrayIcon*> icons;
    return icons;
}
} // namespace

namespace TraySeam {
void SetAvailable(std::optional<bool> available) {
    SeamAnswer() = available;
    if (available == true)
        TTrayIcon::AreaArrived();
}
} // namespace TraySeam

void TTrayIcon::AreaArrived() {
    for (TTrayIcon* icon : LiveIcons())
        icon->LookForArea();
}

TTrayIcon::~TTrayIcon() {
    LiveIcons().removeAll(this);
}

TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent) {
    LiveIcons().append(this);
    X11::WatchForTrayManagers(&TTrayIcon::AreaArrived);
    // A double click with the left button, and a click of the middle button
    // (the tray host reports no middle double click), run the double-click command.
    connect(&tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if ((reason == QSystemTrayIcon::DoubleClick ||
                     reason == QSystemTrayIcon::MiddleClick) &&
                    OnDblClick)
                    Application->Dispatch(OnDblClick);
            });
}

void TTrayIcon::SetPopupMenu(TPopupMenu* menu) {
    tray_.setContextMenu(menu);
}

void TTrayIcon::SetVisible(bool on) {
    tray_.setVisible(on);
    // Hiding the icon, or showing it while an area is there, ends the wait.
    waitingForArea_ = on && !Available();
}

bool TTrayIcon::Available() {
    if (SeamAnswer())
        return *SeamAnswer();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::LookForArea() {
    if (!waitingForArea_ || !Available())
        return;
    // Cleared first, so one wait gives one call, and a handler that calls SetVisible can set it
    // again.
    waitingForArea_ = false;
    if (OnAvailable)
        Application->Dispatch(OnAvailable);
}
