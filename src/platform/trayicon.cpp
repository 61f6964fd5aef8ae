#include "trayicon.h"

#include "actions.h"
#include "application.h"
#include "x11.h"

#include <QList>
#include <QTimer>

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
}

void TTrayIcon::Make() {
    if (tray_)
        return;
    tray_ = std::make_unique<QSystemTrayIcon>(icon_);
    tray_->setToolTip(hint_);
    tray_->setContextMenu(menu_);
    // A double click with the left button, and a click of the middle button
    // (the tray host reports no middle double click), run the double-click command.
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if ((reason == QSystemTrayIcon::DoubleClick ||
                     reason == QSystemTrayIcon::MiddleClick) &&
                    OnDblClick)
                    Application->Dispatch(OnDblClick);
            });
    if (visible_) {
        tray_->setVisible(true);
        waitingForArea_ = !Available();
    }
}

void TTrayIcon::SetIcon(const QIcon& icon) {
    icon_ = icon;
    if (tray_)
        tray_->setIcon(icon);
}

void TTrayIcon::SetHint(const QString& hint) {
    hint_ = hint;
    if (tray_)
        tray_->setToolTip(hint);
}

void TTrayIcon::SetPopupMenu(TPopupMenu* menu) {
    menu_ = menu;
    if (tray_)
        tray_->setContextMenu(menu);
}

void TTrayIcon::SetVisible(bool on) {
    visible_ = on;
    if (tray_) {
        tray_->setVisible(on);
        waitingForArea_ = on && !Available();
    } else if (on && !makePosted_) {
        makePosted_ = true;
        QTimer::singleShot(0, this, [this] { Make(); });
    }
}

bool TTrayIcon::Available() {
    if (SeamAnswer())
        return *SeamAnswer();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::LookForArea() {
    // An icon asked for but not made yet waits as well: whether an area was
    // there is asked only as it is made.
    const bool waiting = waitingForArea_ || (!tray_ && visible_);
    if (!waiting || !Available())
        return;
    waitingForArea_ = false;
    if (OnAvailable)
        Application->Dispatch(OnAvailable);
}
