#pragma once
// The program's icon in the notification area, with a hint, a popup menu on
// the right button and a double-click handler. Qt places it in an XEmbed tray
// on the X display, or registers it as a StatusNotifierItem where a host for
// those is on the session bus.

#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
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
    // one; the icon then shows there by itself. Qt reports no such change, so
    // the icon looks for one twice a second for as long as it has none.
    std::function<void()> OnAvailable;

private:
    void LookForArea();

    QSystemTrayIcon tray_;
    QTimer lookForArea_;
};

namespace TraySeam {
// Tests: the offscreen platform never has a notification area. This answer
// stands in for the platform's in Available(); nullopt asks the platform again.
void SetAvailable(std::optional<bool> available);
} // namespace TraySeam
