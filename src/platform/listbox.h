#pragma once
// A list of lines of text, one of them chosen (ItemIndex, -1 for none).
// The arrow keys move the choice; a double click on a line runs OnDblClick.

#include "control.h"

#include <QListWidget>
#include <functional>

class TListBox : public TControl<QListWidget> {
public:
    TListBox(QWidget* parent, const QString& name);

    int Count() const { return count(); }
    QString Item(int index) const;
    QStringList Items() const;
    // Replaces the lines; the first one, if any, becomes the chosen one.
    void SetItems(const QStringList& items);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    // Moves the choice by `steps` lines (negative: up), staying in the list;
    // a page is as many lines as the list shows.
    void MoveItemIndex(int steps);
    int LinesPerPage() const;

    std::function<void()> OnDblClick;
};
