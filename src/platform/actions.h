#pragma once
// Commands: an action has a caption (with & before its access key), an
// execute handler, and a check mark that AutoCheck inverts on every execution
// before the handler runs. Menu items bound to an action show its caption and
// check mark. A popup menu holds items and separators.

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
    explicit TPopupMenu(const QString& name) { setObjectName(name); }
    void AddItem(TAction* action) { addAction(action->Item()); }
    void AddSeparator() { addSeparator(); }
    // The captions top to bottom, "-" for a separator.
    QStringList Captions() const;
};
