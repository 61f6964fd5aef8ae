#pragma once
// The program's icon in the notification area, with a hint, a popup menu on
// the right button and a double-click handler. Qt places it in an XEmbed tray
// on the X display, or registers it as a StatusNotifierItem where a host for
// those is on the session bus.

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <optional>

class TPopupMenu;

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* parent = nullptr);
    QIcon Icon() const { return tray_.icon(); }
    void SetIcon(const QIcon& icon) { tray_.setIcon(icon); }
    QString Hint() const { return tray_.toolTip(); }
    void SetHint(const QString& hint) { tray_.setToolTip(hint); }
    void SetPopupMenu(TPopupMenu* menu);
    bool Visible() const { return tray_.isVisible(); }
    void SetVisible(bool on);
    std::function<void()> OnDblClick;

    // Whether a notification area of either kind is there to show the icon.
    static bool Available();
    // Runs when a notification area comes up while the icon is visible without
    // one; the icon then shows there by itself. Qt reports no such change; the
    // area's own announcement on the display is watched for instead (x11.h),
    // so nothing polls while there is none.
    std::function<void()> OnAvailable;

    ~TTrayIcon() override;

    // A notification area has announced itself: every icon waiting for one looks.
    static void AreaArrived();

private:
    void LookForArea();

    QSystemTrayIcon tray_;
    bool waitingForArea_ = false;
};

namespace TraySeam {
// Tests: the offscreen platform never has a notification area. This answer
// stands in for the platform's in Available(); nullopt asks the platform again.
// An answer of true is also announced to the icons, as an area coming up is.
void SetAvailable(std::optional<bool> available);
} // namespace TraySeam
