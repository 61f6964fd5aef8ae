#include "trayicon.h"

#include "actions.h"
#include "application.h"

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
}

void TTrayIcon::SetPopupMenu(TPopupMenu* menu) {
    tray_.setContextMenu(menu);
}
