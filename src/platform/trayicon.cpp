#include "trayicon.h"

#include "actions.h"
#include "application.h"

namespace {
std::optional<bool>& SeamAnswer() {
    static std::optional<bool> answer;
    return answer;
}
} // namespace

namespace TraySeam {
void SetAvailable(std::optional<bool> available) {
    SeamAnswer() = available;
}
} // namespace TraySeam

TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent) {
    // A double click with the left button, and a click of the middle button
    // (the tray host reports no middle double click), run the double-click command.
    connect(&tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if ((reason == QSystemTrayIcon::DoubleClick ||
                     reason == QSystemTrayIcon::MiddleClick) &&
                    OnDblClick)
                    Application->Dispatch(OnDblClick);
            });
    lookForArea_.setInterval(500);
    connect(&lookForArea_, &QTimer::timeout, this, &TTrayIcon::LookForArea);
}

void TTrayIcon::SetPopupMenu(TPopupMenu* menu) {
    tray_.setContextMenu(menu);
}

void TTrayIcon::SetVisible(bool on) {
    tray_.setVisible(on);
    // Once it has an area, asking again costs a call over the session bus
    // where the area is a StatusNotifierItem host: only look while there is none.
    if (on && !Available())
        lookForArea_.start();
    else
        lookForArea_.stop();
}

bool TTrayIcon::Available() {
    if (SeamAnswer())
        return *SeamAnswer();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::LookForArea() {
    if (!Available())
        return;
    lookForArea_.stop();
    if (OnAvailable)
        Application->Dispatch(OnAvailable);
}
