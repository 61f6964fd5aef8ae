/*
 * Pops up a menu where a form reports a context menu request.
 */
#include "contextmenu.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

void SetPopupMenu(QWidget* form, QMenu* menu) {
    form->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu may be destroyed before the form; the guarded pointer then turns null.
    QPointer<QMenu> target(menu);
    QObject::connect(form, &QWidget::customContextMenuRequested, form,
                     [form, target](const QPoint& at) {
                         if (target)
                             target->popup(form->mapToGlobal(at));
                     });
}
