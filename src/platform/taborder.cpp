/*
 * Collects a form's tab stops depth first, each level sorted by its TabOrder property, and then
 * links neighbours in that list with setTabOrder.
 */
#include "taborder.h"

#include "control.h"

#include <QList>
#include <QWidget>
#include <algorithm>

namespace {
constexpr const char* TabOrderProperty = TControl<QWidget>::TabOrderProperty;

bool HasTabOrder(const QWidget* w) {
    return w->property(TabOrderProperty).isValid();
}

// A child that takes Tab is a stop and is not searched further; one that does not is replaced by
// the stops inside it. With a panel numbered 0 that holds two edits, and a button numbered 1
// beside it, the order is the two edits, then the button.
void CollectTabStops(QWidget* parent, QList<QWidget*>& stops) {
    QList<QWidget*> ordered;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (HasTabOrder(child) && !child->isWindow())
            ordered.append(child);
    // Stable: equal numbers keep the order of creation.
    std::stable_sort(ordered.begin(), ordered.end(), [](const QWidget* a, const QWidget* b) {
        return a->property(TabOrderProperty).toInt() < b->property(TabOrderProperty).toInt();
    });
    for (QWidget* child : ordered) {
        if (child->focusPolicy() & Qt::TabFocus)
            stops.append(child);
        else
            CollectTabStops(child, stops);
    }
}
} // namespace

void ApplyTabOrder(QWidget* form) {
    QList<QWidget*> stops;
    CollectTabStops(form, stops);
    for (qsizetype i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops[i], stops[i + 1]);
}
