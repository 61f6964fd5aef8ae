#include "husen.h"

#include "errors.h"
#include "formhusen.h"
#include "onscreen.h"
#include "screen.h"
#include "windowstack.h"

#include <QHash>
#include <QSet>
#include <algorithm>

int NextHusenId = 0;
THusenList* HusenList = nullptr;

THusen::THusen() : NoteId(NewNoteId()) {
    Form = new TFormHusen();
    Form->DoCreate();
    Form->Id = NextHusenId++;
}

THusen::~THusen() {
    Form->DoDestroy();
    delete Form;
}

void THusen::Edit() {
    Form->EditNote();
}

void THusen::ShowNote() {
    if (Deleted)
        return;
    Form->Render();
    Form->Show();
}

void THusen::SendToBack() {
    SetWindowPos(Form->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void THusen::SetPlace(int left, int top) {
    SetWindowPos(Form->Handle(), ZOrder::Unchanged, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

bool THusen::BringOnScreen() {
    std::optional<QPoint> place = PlaceOnScreen(Form->Left(), Form->Top(), Form->Width(),
                                                Form->Height(), Screen::AvailableAreas());
    if (!place)
        return false;
    SetWindowPos(Form->Handle(), ZOrder::Unchanged, place->x(), place->y(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    return true;
}

THusenList::THusenList() {
    NextHusenId = 0;
}

THusenList::~THusenList() {
    Clear();
    Trash.clear();
}

void THusenList::Clear() {
    // Notes are destroyed first to last, as they were created. Nothing may
    // point at them afterwards.
    Trash.clear();
    Current = -1;
    for (auto& note : Notes)
        note.reset();
    Notes.clear();
}

THusen* THusenList::Add() {
    Notes.push_back(std::make_unique<THusen>());
    return Notes.back().get();
}

THusen* THusenList::AddNextTo(bool below) {
    THusen* note = Add();
    if (HasCurrent()) {
        const TFormHusen* source = Notes[Current]->Form;
        CopyStyle(note->Form, source);
        if (below)
            note->Form->SetTop(source->Top() + source->Height() + BorderWidth);
        else
            note->Form->SetLeft(source->Left() + source->Width() + BorderWidth);
    }
    // Saved (a moment later) even when showing it fails.
    Changed();
    note->ShowNote();
    return note;
}

THusen* THusenList::AddBelow() {
    return AddNextTo(true);
}
THusen* THusenList::AddRight() {
    return AddNextTo(false);
}

void THusenList::CopyStyle(TFormHusen* dest, const TFormHusen* source) {
    dest->SetTop(source->Top());
    dest->SetLeft(source->Left());
    dest->SetWidth(source->Width());
    dest->SetHeight(source->Height());
    dest->SetColor(source->Color());
    dest->SetAlphaBlendValue(source->AlphaBlendValue());
    dest->SetAlphaBlend(source->AlphaBlendValue() < 255);
    dest->AntiAlias = source->AntiAlias;
    TFont font;
    font.Assign(source->Font());
    dest->SetFont(font);
}

void THusenList::DeleteCurrent() {
    if (!HasCurrent()) {
        Current = -1;
        return;
    }
    THusen* note = Notes[Current].get();
    // Deleted already (by another program meanwhile): it is on the stack once.
    if (note->Deleted) {
        Current = -1;
        return;
    }
    note->Form->Hide();
    note->Deleted = true;
    Trash.push_back(note);
    Current = -1;
    Changed();
}

void THusenList::DeleteById(int id) {
    SelectById(id);
    DeleteCurrent();
}

void THusenList::Undelete() {
    if (Trash.empty())
        return;
    THusen* note = Trash.back();
    Trash.pop_back();
    note->Deleted = false;
    // The screens may have changed while it was away.
    note->BringOnScreen();
    Changed();
    note->ShowNote();
}

void THusenList::SelectById(int id) {
    Current = -1;
    for (int i = 0; i < Count(); ++i)
        if (Notes[i]->Form->Id == id)
            Current = i;
}

THusen* THusenList::GetNote(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return Notes[index].get();
}

THusen* THusenList::GetTrash(int index) const {
    if (index < 0 || index >= static_cast<int>(Trash.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return Trash[index];
}

void THusenList::ShowAll() {
    // Notes hidden while the screens changed come back within reach.
    bool moved = false;
    for (auto& note : Notes) {
        if (!note->Deleted)
            moved = note->BringOnScreen() || moved;
        note->ShowNote();
    }
    if (moved)
        Changed();
}

void THusenList::HideAll() {
    for (auto& note : Notes)
        note->Form->Hide();
}

void THusenList::SnapAllToGrid() {
    for (auto& note : Notes)
        SnapToGrid(note->Form);
    Changed();
}

void THusenList::BringShownNotesOnScreen() {
    bool moved = false;
    for (auto& note : Notes)
        if (note->Form->Visible())
            moved = note->BringOnScreen() || moved;
    if (moved)
        Changed();
}

void THusenList::SetCurrentColor(int color) {
    if (!HasCurrent())
        return;
    TFormHusen* form = Notes[Current]->Form;
    form->SetColor(color);
    Changed();
    form->Render();
}

bool THusenList::ApplyNotes(const std::vector<TNoteRecord>& before,
                            const std::vector<TNoteRecord>& after) {
    QHash<QString, THusen*> byId;
    for (auto& note : Notes)
        byId.insert(note->NoteId, note.get());
    QHash<QString, const TNoteRecord*> wasById;
    for (const TNoteRecord& record : before)
        wasById.insert(record.Id, &record);
    THusen* current = HasCurrent() ? Notes[Current].get() : nullptr;
    bool currentTouched = false;

    // Notes made or brought back appear together, each painted once.
    WindowStack::Batch batch;
    std::vector<THusen*> order;
    order.reserve(after.size());
    QSet<THusen*> inAfter;
    for (const TNoteRecord& record : after) {
        THusen* note = byId.value(record.Id);
        const TNoteRecord* was = wasById.value(record.Id);
        if (!note) {
            note = Add();
            note->ApplyRecord(record);
            note->ShowNote();
            note->BringOnScreen();
        } else if (note->Deleted) {
            // Deleted here, changed there: the change brings it back.
            Trash.erase(std::remove(Trash.begin(), Trash.end(), note), Trash.end());
            note->Deleted = false;
            note->ApplyRecord(record);
            note->ShowNote();
            note->BringOnScreen();
        } else if (!was || *was != record) {
            note->ApplyRecord(record);
            if (note->Form->Visible()) {
                note->Form->Render();
                note->Form->Invalidate();
                note->BringOnScreen();
            }
            currentTouched = currentTouched || note == current;
        }
        order.push_back(note);
        inAfter.insert(note);
    }
    for (const TNoteRecord& record : before) {
        THusen* note = byId.value(record.Id);
        if (note && !note->Deleted && !inAfter.contains(note)) {
            // Removed there: Undelete brings it back, as a note deleted here.
            note->Form->Hide();
            note->Deleted = true;
            Trash.push_back(note);
            currentTouched = currentTouched || note == current;
        }
    }

    // The saved order is the file's; notes that the file does not hold
    // (deleted ones) keep theirs behind them.
    std::vector<std::unique_ptr<THusen>> reordered;
    reordered.reserve(Notes.size());
    QHash<THusen*, std::unique_ptr<THusen>*> owners;
    for (auto& note : Notes)
        owners.insert(note.get(), &note);
    for (THusen* note : order)
        if (auto* owner = owners.value(note); owner && *owner)
            reordered.push_back(std::move(*owner));
    for (auto& note : Notes)
        if (note)
            reordered.push_back(std::move(note));
    Notes = std::move(reordered);
    Current = -1;
    for (int i = 0; i < Count(); ++i)
        if (Notes[i].get() == current)
            Current = i;
    return currentTouched;
}
