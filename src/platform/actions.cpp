/*
 * Connects menu choices to handlers run through Application->Dispatch, so an exception in one is
 * reported instead of passing through Qt. A TAction keeps its own check mark and copies it to the
 * QAction that menus show. Choose triggers an item, so it takes the same path as a click.
 */
#include "actions.h"

#include "application.h"

TAction::TAction(const QString& name, const QString& caption, QObject* parent)
    : QObject(parent), name_(name), action_(caption) {
    setObjectName(name);
    action_.setObjectName(name);
    // The check mark is ours: a menu choice inverts it through Execute, nothing else does.
    connect(&action_, &QAction::triggered, this, [this] { Execute(); });
}

void TAction::SetChecked(bool on) {
    checked_ = on;
    action_.setChecked(on);
}

void TAction::Execute() {
    // A click has already flipped a checkable QAction by now, a direct call has not. Setting it
    // from checked_ makes both flip once, and before the handler reads it.
    if (AutoCheck())
        SetChecked(!checked_);
    else
        action_.setChecked(false);
    if (OnExecute)
        Application->Dispatch(OnExecute);
}

TPopupMenu::TPopupMenu(const QString& name, QWidget* parent) : QMenu(parent) {
    setObjectName(name);
    connect(this, &QMenu::aboutToShow, this, [this] {
        if (OnPopup)
            Application->Dispatch(OnPopup);
    });
}

TPopupMenu* TPopupMenu::AddSubmenu(const QString& name, const QString& caption) {
    auto* submenu = new TPopupMenu(name, this);
    submenu->setTitle(caption);
    addMenu(submenu);
    return submenu;
}

void TPopupMenu::AddCommand(const QString& caption, std::function<void()> onClick, bool enabled) {
    QAction* item = addAction(caption);
    item->setEnabled(enabled);
    connect(item, &QAction::triggered, this, [onClick = std::move(onClick)] {
        if (onClick)
            Application->Dispatch(onClick);
    });
}

bool TPopupMenu::Choose(const QString& caption) {
    // The caption must match exactly, & included. Disabled items and submenus are passed over, so
    // a later match can still be chosen.
    for (QAction* action : actions())
        if (!action->isSeparator() && action->text() == caption && action->isEnabled() &&
            !action->menu()) {
            action->trigger();
            return true;
        }
    return false;
}

TPopupMenu* TPopupMenu::Submenu(const QString& caption) const {
    // The first match decides: if it has no submenu, the result is null.
    for (QAction* action : actions())
        if (action->text() == caption)
            return qobject_cast<TPopupMenu*>(action->menu());
    return nullptr;
}

QStringList TPopupMenu::Captions() const {
    QStringList captions;
    for (QAction* action : actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}
