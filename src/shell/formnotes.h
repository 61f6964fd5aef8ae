#pragma once
// The list of every note (the tray menu's Notes, Find…): a search line above
// the notes' first lines, the most recently changed first. Typing narrows the
// list to the notes whose text holds every word typed, each shown by the line
// it was found by; when none does, the list says so and Show is disabled. The
// arrow keys move through the list from the search line too. Enter, Show or a
// double click chooses the note; Esc or Cancel chooses none.

#include "button.h"
#include "form.h"
#include "labelededit.h"
#include "listbox.h"

#include <QStringList>
#include <vector>

class TFormNotes : public TForm {
    Q_OBJECT
public:
    TFormNotes();

    TLabeledEdit* edSearch = nullptr;
    TListBox* lstNotes = nullptr;
    TButton* btnShow = nullptr;
    TButton* btnCancel = nullptr;

    struct TEntry {
        int Id = -1;
        QStringList Lines;
    };
    // The notes to choose from, in the order to list them; the search starts empty.
    void SetNotes(std::vector<TEntry> notes);
    // The id of the note chosen in the list; -1 for none.
    int ChosenId() const;

    void FormShow();
    void FormKeyDown(int key, TShiftState shift);
    void edSearchChange();
    void lstNotesDblClick();
    void btnShowClick();

private:
    std::vector<TEntry> notes_;
    // The notes the list shows, as indices into notes_.
    std::vector<int> listed_;
};
