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
    if (AutoCheck())
        SetChecked(!checked_);
    else
        action_.setChecked(false);
    if (OnExecute)
        Application->Dispatch(OnExecute);
}

QStringList TPopupMenu::Captions() const {
    QStringList captions;
    for (QAction* action : actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}
