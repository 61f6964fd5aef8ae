/*
 * Opens the dialog without blocking, then waits in a local event loop registered with the
 * application.
 */
#include "commondialog.h"

#include "application.h"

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
    dialog.open();
    loop.exec();
    if (Application)
        Application->LeaveModalLoop(&loop);
    // Read before the reject below, which would overwrite the result. The dialog is still visible
    // there if something other than its finishing ended the loop.
    bool confirmed =
        dialog.result() == QDialog::Accepted && !(Application && Application->Terminated());
    if (dialog.isVisible())
        dialog.reject();
    return confirmed;
}
