#pragma once
// The program's icon in the notification area, with a hint, a popup menu on
// the right button and a double-click handler. Qt places it in an XEmbed tray
// on the X display, or registers it as a StatusNotifierItem where a host for
// those is on the session bus.
//
// The icon itself is made once the message loop runs, after the notes of the
// start are on the screen: making it asks the session bus for a host (a
// connection, an answer, or a failed bus launch where there is none) and
// docks a window in the tray, neither of which the notes need to show.

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>

class TPopupMenu;

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* parent = nullptr);
    QIcon Icon() const { return icon_; }
    void SetIcon(const QIcon& icon);
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    void SetPopupMenu(TPopupMenu* menu);
    // Visible as asked for; the icon comes up when the message loop next runs.
    bool Visible() const { return visible_; }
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
    // Makes the icon from what was set so far, and shows it if asked for.
    void Make();

    std::unique_ptr<QSystemTrayIcon> tray_;
    bool makePosted_ = false;
    QIcon icon_;
    QString hint_;
    TPopupMenu* menu_ = nullptr;
    bool visible_ = false;
    bool waitingForArea_ = false;
};

namespace TraySeam {
// Tests: the offscreen platform never has a notification area. This answer
// stands in for the platform's in Available(); nullopt asks the platform again.
// An answer of true is also announced to the icons, as an area coming up is.
void SetAvailable(std::optional<bool> available);
} // namespace TraySeam
