#pragma once
// Commands: an action has a caption (with & before its access key), an
// execute handler, and a check mark that AutoCheck inverts on every execution
// before the handler runs. Menu items bound to an action show its caption and
// check mark. A popup menu holds items and separators, submenus, and items of
// its own that run a handler (for items made afresh each time the menu opens).

#include <QAction>
#include <QMenu>
#include <functional>

class TAction : public QObject {
    Q_OBJECT
public:
    TAction(const QString& name, const QString& caption, QObject* parent);
    const QString& Name() const { return name_; }
    QString Caption() const { return action_.text(); }
    bool AutoCheck() const { return action_.isCheckable(); }
    void SetAutoCheck(bool on) { action_.setCheckable(on); }
    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    // Runs the command as a menu choice does.
    void Execute();
    std::function<void()> OnExecute;
    QAction* Item() { return &action_; }

private:
    QString name_;
    QAction action_;
    bool checked_ = false;
};

class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TPopupMenu(const QString& name, QWidget* parent = nullptr);
    void AddItem(TAction* action) { addAction(action->Item()); }
    void AddSeparator() { addSeparator(); }
    // A submenu under an item with this caption; the menu owns it.
    TPopupMenu* AddSubmenu(const QString& name, const QString& caption);
    // An item that runs `onClick` when chosen; a disabled one shows only.
    void AddCommand(const QString& caption, std::function<void()> onClick, bool enabled = true);
    // Removes every item of the menu; those that AddCommand made are gone.
    void Clear() { clear(); }
    // Runs just before the menu opens, when it can still change its items
    // (also for a menu that a notification area shows through D-Bus).
    std::function<void()> OnPopup;

    // The captions top to bottom, "-" for a separator.
    QStringList Captions() const;
    // Chooses the item with this caption, as a click on it does (tests).
    bool Choose(const QString& caption);
    // The submenu under the item with this caption; null when there is none.
    TPopupMenu* Submenu(const QString& caption) const;
};
