/*
 * Wraps a list widget so that the chosen line is handled by its index. SetItems and MoveItemIndex
 * both go through SetItemIndex, which also scrolls the chosen line into view.
 */
#include "listbox.h"

#include <algorithm>

TListBox::TListBox(QWidget* parent, const QString& name) : TControl<QListWidget>(parent, name) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (OnDblClick)
            DispatchControlEvent(OnDblClick);
    });
}

QString TListBox::Item(int index) const {
    const QListWidgetItem* line = item(index);
    return line ? line->text() : QString();
}

QStringList TListBox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << item(i)->text();
    return items;
}

void TListBox::SetItems(const QStringList& items) {
    clear();
    addItems(items);
    SetItemIndex(items.isEmpty() ? -1 : 0);
}

void TListBox::SetItemIndex(int index) {
    setCurrentRow(index);
    // With -1 the choice is cleared and there is no line to scroll to.
    if (index >= 0)
        scrollToItem(item(index));
}

void TListBox::MoveItemIndex(int steps) {
    // An empty list would give clamp an upper bound of -1, below its lower one.
    if (count() == 0)
        return;
    SetItemIndex(std::clamp(std::max(currentRow(), 0) + steps, 0, count() - 1));
}

int TListBox::LinesPerPage() const {
    // Uniform item sizes let the first line's height stand for all.
    const int line = count() > 0 ? sizeHintForRow(0) : 0;
    return line > 0 ? std::max(1, viewport()->height() / line) : 1;
}
