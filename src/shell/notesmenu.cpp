// A way to every note: the tray menu's Notes lists the notes by their first
// lines, the most recently changed first, and "Find…" leads to all of them
// in a list with a search line. Choosing one shows it, in front, with the
// keyboard focus, so that Enter or F2 edits it and Delete deletes it; a note
// that lives on another workspace comes to the one in view first. At its
// end, "Deleted" lists the notes in the trash, the one deleted last first, to
// bring back one that Undelete would not take first.

#include "formmain.h"

#include "application.h"
#include "foreground.h"
#include "formedit.h"
#include "formhusen.h"
#include "formnotes.h"
#include "husen.h"
#include "modal.h"
#include "notemenu.h"
#include "screen.h"

namespace {
// The notes that are not deleted, the most recently changed first.
std::vector<THusen*> LiveNotesByRecentChange() {
    std::vector<THusen*> notes;
    std::vector<TNoteChange> changes;
    for (const auto& note : HusenList->Notes)
        if (!note->Deleted) {
            notes.push_back(note.get());
            changes.push_back(note->Change);
        }
    std::vector<THusen*> ordered;
    ordered.reserve(notes.size());
    for (int index : NotesByRecentChange(changes))
        ordered.push_back(notes[index]);
    return ordered;
}
} // namespace

void TFormMain::FillNotesMenu() {
    NotesMenu->Clear();
    const std::vector<THusen*> notes =
        HusenList ? LiveNotesByRecentChange() : std::vector<THusen*>{};
    if (notes.empty())
        NotesMenu->AddCommand(QStringLiteral("(no notes)"), nullptr, false);
    const size_t listed = std::min<size_t>(notes.size(), NotesMenuLength);
    for (size_t i = 0; i < listed; ++i) {
        const int id = notes[i]->Form->Id;
        NotesMenu->AddCommand(NoteMenuCaption(notes[i]->Form->Lines),
                              [this, id] { ChooseNote(id); });
    }
    // Always there, not only past the notes the menu holds: the search is the
    // way to a note by a word of any of its lines.
    NotesMenu->AddSeparator();
    NotesMenu->AddCommand(QStringLiteral("&Find") + QChar(0x2026),
                          [this] { ChooseFromAllNotes(); });
    FillDeletedMenu();
}

void TFormMain::FillDeletedMenu() {
    const std::vector<TTrashRecord> deleted =
        HusenList ? HusenList->DeletedEntries() : std::vector<TTrashRecord>{};
    if (deleted.empty())
        return;
    // One submenu for the run: the Notes menu's Clear leaves it (it owns its
    // own item), and it is filled afresh.
    if (!DeletedMenu) {
        DeletedMenu = new TPopupMenu(QStringLiteral("DeletedMenu"), NotesMenu);
        DeletedMenu->setTitle(QStringLiteral("&Deleted"));
    }
    DeletedMenu->Clear();
    const size_t listed = std::min<size_t>(deleted.size(), NotesMenuLength);
    for (size_t i = 0; i < listed; ++i) {
        const QString noteId = deleted[i].Note.Id;
        const qint64 deletedAt = deleted[i].DeletedAt;
        DeletedMenu->AddCommand(NoteMenuCaption(deleted[i].Note.Lines),
                                [this, noteId, deletedAt] { BringBackDeleted(noteId, deletedAt); });
    }
    NotesMenu->AddSeparator();
    NotesMenu->addMenu(DeletedMenu);
}

void TFormMain::BringBackDeleted(const QString& noteId, qint64 deletedAt) {
    if (!HusenList)
        return;
    // The trash as it is now: the note may have come back meanwhile, or been
    // deleted again (then that deletion comes back).
    for (const TTrashRecord& entry : HusenList->DeletedEntries())
        if (entry.Note.Id == noteId && (!noteId.isEmpty() || entry.DeletedAt == deletedAt)) {
            THusen* note = HusenList->UndeleteEntry(entry);
            // Deleted on another workspace, it would come back there, unseen.
            if (note)
                note->Form->MoveToWorkspaceInView();
            if (note && note->Form->Visible() && note->Form->Enabled())
                SetForegroundWindow(note->Form);
            return;
        }
}

void TFormMain::ChooseNote(int id) {
    // After the exit has let the notes go, nothing is left to choose.
    if (!HusenList || (FormEdit && FormEdit->Visible()))
        return;
    THusen* note = HusenList->FindById(id);
    // Deleted while the menu was open.
    if (!note || note->Deleted)
        return;
    if (note->BringOnScreen())
        HusenList->Changed();
    note->ShowNote();
    // A note that lives on another workspace would stay out of sight there
    // (and the focus with it): it comes to the one in view, and lives there
    // from now on.
    note->Form->MoveToWorkspaceInView();
    // Behind a modal form (the Settings dialog) the note takes no keys.
    if (note->Form->Enabled())
        SetForegroundWindow(note->Form);
}

void TFormMain::ChooseFromAllNotes() {
    if (!HusenList || (FormEdit && FormEdit->Visible()))
        return;
    if (!NotesChooser)
        Application->CreateForm(NotesChooser);
    // Already open: it comes to the front.
    if (NotesChooser->IsModal()) {
        SetForegroundWindow(NotesChooser);
        return;
    }
    std::vector<TFormNotes::TEntry> entries;
    for (THusen* note : LiveNotesByRecentChange())
        entries.push_back({note->Form->Id, note->Form->Lines});
    NotesChooser->SetNotes(std::move(entries));
    // In the middle of the primary screen's free area.
    const QList<QRect> areas = Screen::AvailableAreas();
    if (!areas.isEmpty()) {
        const QPoint middle = areas.first().center();
        NotesChooser->SetLeft(middle.x() - NotesChooser->Width() / 2);
        NotesChooser->SetTop(middle.y() - NotesChooser->Height() / 2);
    }
    SetForegroundWindow(NotesChooser);
    if (ShowModal(NotesChooser) != mrOk)
        return;
    ChooseNote(NotesChooser->ChosenId());
}
