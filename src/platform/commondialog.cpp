#include "commondialog.h"

#include "application.h"
#include "foreground.h"
#include "form.h"
#include "keepabove.h"

#include <QDialog>
#include <QEventLoop>

bool RunCommonDialog(QDialog& dialog) {
    if (Application && Application->Terminated())
        return false;
    dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&loop] { loop.exit(0); });
    if (Application)
        Application->EnterModalLoop(&loop);
    KeepAbove::PrepareDialog(&dialog);
    dialog.open();
    loop.exec();
    if (Application)
        Application->LeaveModalLoop(&loop);
    bool confirmed =
        dialog.result() == QDialog::Accepted && !(Application && Application->Terminated());
    if (dialog.isVisible())
        dialog.reject();
    // The keys go back to the window the dialog was opened from. A window
    // manager gives them to a window of its own choice as the dialog goes
    // (openbox: to none), and the owner would take no typing and no access key.
    if (auto* owner = qobject_cast<TForm*>(dialog.parentWidget()); owner && owner->isVisible())
        SetForegroundWindow(owner);
    return confirmed;
}
