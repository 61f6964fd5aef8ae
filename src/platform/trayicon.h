#pragma once
// The program's icon in the notification area, with a hint, a popup menu on
// the right button and a double-click handler.

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class TPopupMenu;

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* parent = nullptr);
    void SetIcon(const QIcon& icon) { tray_.setIcon(icon); }
    QString Hint() const { return tray_.toolTip(); }
    void SetHint(const QString& hint) { tray_.setToolTip(hint); }
    void SetPopupMenu(TPopupMenu* menu);
    bool Visible() const { return tray_.isVisible(); }
    void SetVisible(bool on) { tray_.setVisible(on); }
    std::function<void()> OnDblClick;

private:
    QSystemTrayIcon tray_;
};
