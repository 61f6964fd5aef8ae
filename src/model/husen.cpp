#include "husen.h"

#include "errors.h"
#include "formhusen.h"
#include "grid.h"
#include "heldplace.h"
#include "keepabove.h"
#include "onscreen.h"
#include "screen.h"
#include "windowstack.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

int NextHusenId = 0;
THusenList* HusenList = nullptr;

namespace {
// The order of this run's changes, whatever the clock does meanwhile.
quint64 LastChangeOrder = 0;
} // namespace

THusen::THusen() : NoteId(NewNoteId()) {
    Form = new TFormHusen();
    Form->DoCreate();
    Form->Id = NextHusenId++;
    // Dragged by the user, the note is where the user put it, and it changed.
    Form->OnDragged = [this] {
        awayFrom_.reset();
        settling_ = false;
        heldForShowing_ = false;
        MarkChanged();
    };
    Form->OnStateChange = [this] { RecordChanged(); };
    Form->OnMoved = [this](QPoint from) { WindowMoved(from); };
}

THusen::~THusen() {
    Form->DoDestroy();
    delete Form;
}

void THusen::Edit(bool justMade) {
    Form->EditNote(justMade);
}

void THusen::ShowNote() {
    if (Deleted)
        return;
    HoldPlaceWhileMapped();
    Form->Render();
    // Qt tells the window of a move made while it was hidden as it shows it:
    // the program's own, not the window system's report.
    const bool placing = std::exchange(placing_, true);
    Form->Show();
    placing_ = placing;
}

void THusen::ShowNoteInBackground() {
    if (Deleted)
        return;
    HoldPlaceWhileMapped();
    Form->Render();
    const bool placing = std::exchange(placing_, true);
    Form->ShowInBackground();
    placing_ = placing;
}

void THusen::HoldPlaceWhileMapped() {
    if (Form->Visible())
        return;
    // The first showing too (a note made by New, or brought by another
    // computer, saved a moment later): a window manager's own placement of a
    // new window (below a panel, say) is reported elsewhere than the corner,
    // and becomes the note's place as the hold ends.
    // (A place held already stays held for the reason it was: a rescue, the
    // screens changing, or a showing before whose hold has not ended.)
    if (!awayFrom_) {
        awayFrom_ = Place();
        heldForShowing_ = true;
        RecordChanged();
    }
    settling_ = true;
    putAt_ = Place();
}

void THusen::WindowMoved(QPoint from) {
    if (placing_)
        return;
    const QPoint storedBefore = awayFrom_.value_or(from);
    EndHoldOnReport();
    // A move through the window manager (its own way of dragging, a keyboard
    // move) is the user's: saved soon, as a drag of the program's own is.
    // (Not stamped as a change of the user's: the program's own moves of a
    // note being made or laid out are told here too.)
    if (StoredPlace() != storedBefore && HusenList)
        HusenList->Changed();
}

void THusen::EndHoldOnReport() {
    if (!settling_ || !awayFrom_)
        return;
    switch (HeldPlaceAfterReport(*awayFrom_, putAt_, Place())) {
    case THeldPlace::Held:
        return;
    case THeldPlace::Released:
        // Where the window stands is the note's place again: a move through
        // the window manager (its own way of dragging) is the user's. (A
        // place held for another reason, the screens changing, stays.)
        if (heldForShowing_) {
            awayFrom_.reset();
            RecordChanged();
        }
        break;
    case THeldPlace::Rescued:
        break;
    }
    settling_ = false;
    heldForShowing_ = false;
}

void THusen::MarkChanged() {
    Change.At = QDateTime::currentMSecsSinceEpoch();
    Change.Order = ++LastChangeOrder;
    RecordChanged();
}

void THusen::SendToBack() {
    SetWindowPos(Form->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

QPoint THusen::Place() const {
    return QPoint(Form->Left(), Form->Top());
}

QPoint THusen::StoredPlace() const {
    return awayFrom_.value_or(Place());
}

bool THusen::Rescued() const {
    // A held place can equal the present one, right after HoldPlace for instance, so having a
    // value is not enough.
    return awayFrom_ && *awayFrom_ != Place();
}

void THusen::HoldPlace() {
    // Held for the screens now, whatever the end of a showing's hold says.
    heldForShowing_ = false;
    if (!awayFrom_) {
        awayFrom_ = Place();
        RecordChanged();
    }
}

bool THusen::ShowFor(QPoint stored, QPoint shown) {
    std::optional<QPoint> place =
        PlaceToShow(stored, shown, QSize(Form->Width(), Form->Height()), Screen::AvailableAreas());
    return ShowAt(stored, place.value_or(shown));
}

bool THusen::ShowAt(QPoint stored, QPoint target) {
    const std::optional<QPoint> wasAway = awayFrom_;
    // While a window shown again settles, its place stays held even where it
    // is to stand at it.
    if (target == stored && !settling_)
        awayFrom_.reset();
    else
        awayFrom_ = stored;
    // Shown away from its place on purpose: held for that now.
    if (target != stored)
        heldForShowing_ = false;
    if (awayFrom_ != wasAway)
        RecordChanged();
    if (settling_)
        putAt_ = target;
    if (target == Place())
        return false;
    const bool placing = std::exchange(placing_, true);
    SetWindowPos(Form->Handle(), ZOrder::Unchanged, target.x(), target.y(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    placing_ = placing;
    return true;
}

TNoteToShow THusen::ToShow(bool afresh) const {
    const QPoint stored = StoredPlace();
    return TNoteToShow{stored, afresh ? stored : Place(), QSize(Form->Width(), Form->Height())};
}

void THusen::SetStoredPlace(int left, int top) {
    const QPoint stored(left, top);
    // Given its stored place again, a note shown elsewhere stays where it is.
    const bool same = awayFrom_ && *awayFrom_ == stored;
    ShowFor(stored, same ? Place() : stored);
}

bool THusen::BringOnScreen() {
    if (HusenList)
        return HusenList->BringOnScreen({this}) > 0;
    return ShowFor(StoredPlace(), Place());
}

void THusen::SnapToGrid() {
    ::SnapToGrid(Form);
    if (awayFrom_) {
        const int grid = HusenList ? HusenList->GridSize : 0;
        awayFrom_ = QPoint(SnapDown(awayFrom_->x(), grid), SnapDown(awayFrom_->y(), grid));
    }
    RecordChanged();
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
    toMakeCount_ = 0;
    made_ = 0;
    loadedEnd_ = 0;
}

namespace {
TWorkspaces NoteWorkspaces(bool all) {
    return all ? TWorkspaces::Every : TWorkspaces::Own;
}
} // namespace

THusen* THusenList::Add() {
    Notes.push_back(std::make_unique<THusen>());
    THusen* note = Notes.back().get();
    note->Form->SetWorkspaces(NoteWorkspaces(AllWorkspaces));
    KeepAbove::Set(note->Form, AlwaysOnTop);
    return note;
}

bool THusenList::SetHusenSpace(int space) {
    if (space == HusenSpace)
        return false;
    HusenSpace = space;
    // Hidden and deleted notes too: they come back (ShowAll, Undelete) with
    // the new margin, and are drawn as they are shown.
    for (auto& note : Notes) {
        note->Form->FitToText();
        if (note->Form->Visible())
            note->Form->Render();
    }
    return true;
}

void THusenList::SetAlwaysOnTop(bool on) {
    KeepAbove::SetDialogsAbove(on);
    if (on == AlwaysOnTop)
        return;
    AlwaysOnTop = on;
    for (auto& note : Notes)
        KeepAbove::Set(note->Form, on);
}

void THusenList::SetAllWorkspaces(bool on) {
    if (on == AllWorkspaces)
        return;
    AllWorkspaces = on;
    // Hidden and deleted notes are included, so one brought back later already follows the switch.
    for (auto& note : Notes)
        note->Form->SetWorkspaces(NoteWorkspaces(on));
}

THusen* THusenList::AddNextTo(bool below) {
    THusen* note = Add();
    if (HasCurrent()) {
        const TFormHusen* source = Notes[Current]->Form;
        CopyStyle(note->Form, source);
        // CopyStyle also copied the position, so only one coordinate is moved: with top 100,
        // height 80 and BorderWidth 5 the new note's top is 185, its left unchanged.
        if (below)
            note->Form->SetTop(source->Top() + source->Height() + BorderWidth);
        else
            note->Form->SetLeft(source->Left() + source->Width() + BorderWidth);
    }
    // Saved (a moment later) even when showing it fails.
    NoteChanged(note->Form);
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
    // Derived from the value, not copied from the source's switch: 255 is fully opaque and turns
    // blending off, 254 turns it on.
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
    Trashed(note);
    Current = -1;
    Changed();
}

void THusenList::Trashed(THusen* note, bool keep) {
    // A note without a single character (made and left empty) has nothing to
    // bring back after the run: only this run's Undelete keeps it.
    const TNoteRecord record = note->Record();
    note->DeletedAt = keep && !record.Lines.join(QString()).isEmpty()
                          ? DeletedNotes->Deleted(record)
                          : DeletedNotes->Deleted({}, false);
    note->Deleted = true;
    Trash.push_back(note);
}

// An unknown id leaves Current at -1, so nothing is deleted, but the earlier selection is lost
// either way.
void THusenList::DeleteById(int id) {
    SelectById(id);
    DeleteCurrent();
}

std::vector<TTrashRecord> THusenList::DeletedEntries() const {
    std::vector<TTrashRecord> entries = DeletedNotes->Entries();
    QSet<QString> live;
    for (const auto& note : Notes)
        if (!note->Deleted)
            live.insert(note->NoteId);
    // A note that came back another way (changed on another computer) is on
    // the list already.
    std::erase_if(entries, [&live](const TTrashRecord& entry) {
        return !entry.Note.Id.isEmpty() && live.contains(entry.Note.Id);
    });
    return entries;
}

void THusenList::Undelete() {
    const std::vector<TTrashRecord> entries = DeletedEntries();
    // The stack also holds this run's notes that the trash does not keep (a
    // note without text): of the two, the one deleted later comes back.
    if (!Trash.empty() &&
        (entries.empty() || Trash.back()->DeletedAt > entries.front().DeletedAt)) {
        THusen* note = Trash.back();
        Trash.pop_back();
        note->Deleted = false;
        // The screens may have changed while it was away.
        note->BringOnScreen();
        NoteChanged(note->Form);
        note->ShowNote();
        return;
    }
    if (!entries.empty())
        UndeleteEntry(entries.front());
}

THusen* THusenList::UndeleteEntry(const TTrashRecord& entry) {
    THusen* note = nullptr;
    if (!entry.Note.Id.isEmpty())
        for (const auto& each : Notes)
            if (each->NoteId == entry.Note.Id) {
                if (!each->Deleted)
                    return nullptr;
                note = each.get();
            }
    DeletedNotes->BroughtBack(entry);
    if (note) {
        // Deleted in this run: its own window comes back as it was.
        Trash.erase(std::remove(Trash.begin(), Trash.end(), note), Trash.end());
        note->Deleted = false;
        note->BringOnScreen();
    } else {
        // Of an earlier run, or of another computer: a window of its own.
        note = Add();
        const QString newId = note->NoteId;
        note->ApplyRecord(entry.Note);
        if (note->NoteId.isEmpty())
            note->NoteId = newId;
    }
    // Brought back here: a change made here, which the saves keep over the
    // deletion that another computer may still have in its data file.
    NoteChanged(note->Form);
    note->ShowNote();
    return note;
}

void THusenList::SelectById(int id) {
    Current = -1;
    for (int i = 0; i < Count(); ++i)
        if (Notes[i]->Form->Id == id)
            Current = i;
}

THusen* THusenList::FindById(int id) const {
    for (const auto& note : Notes)
        if (note->Form->Id == id)
            return note.get();
    return nullptr;
}

void THusenList::NoteChanged(const TFormHusen* form) {
    for (const auto& note : Notes)
        if (note->Form == form)
            note->MarkChanged();
    Changed();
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
    HideLoadedNotes = false;
    // Notes hidden while the screens changed come back within reach, or to
    // their stored places.
    std::vector<THusen*> live;
    for (auto& note : Notes)
        if (!note->Deleted)
            live.push_back(note.get());
    BringOnScreen(live);
    for (auto& note : Notes)
        note->ShowNote();
}

void THusenList::HideAll() {
    for (auto& note : Notes)
        note->Form->Hide();
}

void THusenList::SnapAllToGrid() {
    for (auto& note : Notes)
        note->SnapToGrid();
    Changed();
}

void THusenList::HoldPlaces() {
    for (auto& note : Notes)
        note->HoldPlace();
}

void THusenList::BringShownNotesOnScreen() {
    std::vector<THusen*> shown;
    for (auto& note : Notes)
        if (note->Form->Visible())
            shown.push_back(note.get());
    BringOnScreen(shown);
}

int THusenList::BringOnScreen(const std::vector<THusen*>& notes, bool afresh) {
    std::vector<TNoteToShow> toShow;
    toShow.reserve(notes.size());
    for (const THusen* note : notes)
        toShow.push_back(note->ToShow(afresh));
    // The rescued notes on view that this sweep leaves where they are.
    const QSet<const THusen*> inSweep(notes.begin(), notes.end());
    QList<QRect> rescued;
    for (const auto& note : Notes)
        if (!note->Deleted && note->Form->Visible() && note->Rescued() &&
            !inSweep.contains(note.get()))
            rescued << QRect(note->Form->Left(), note->Form->Top(), note->Form->Width(),
                             note->Form->Height());
    const std::vector<std::optional<QPoint>> places =
        PlacesToShow(toShow, rescued, Screen::AvailableAreas());
    int moved = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        THusen* note = notes[i];
        // Nothing for a note that stays: where it stands now (after a rescue
        // at loading, its rescue place).
        const QPoint target = places[i].value_or(QPoint(note->Form->Left(), note->Form->Top()));
        moved += note->ShowAt(toShow[i].Stored, target) ? 1 : 0;
    }
    return moved;
}

void THusenList::SetCurrentColor(int color) {
    if (!HasCurrent())
        return;
    TFormHusen* form = Notes[Current]->Form;
    // The note's own colour clicked again changes nothing.
    const bool changes = form->Color() != color;
    form->SetColor(color);
    // Both branches report a change, but only a different colour renews the note's change stamp.
    if (changes)
        NoteChanged(form);
    else
        Changed();
    form->Render();
}

bool THusenList::ApplyNotes(const TMergedState& merged, std::vector<TNoteToDraw>& toDraw,
                            bool& currentTouched, bool& refitted) {
    // The notes on the list, as the state was taken: FromNotes, in order.
    std::vector<THusen*> were;
    were.reserve(merged.FromNotes.size());
    for (const auto& note : Notes)
        if (!note->Deleted)
            were.push_back(note.get());
    if (were.size() != merged.FromNotes.size() || merged.FromIndex.size() != merged.Notes.size())
        return false;
    THusen* current = HasCurrent() ? Notes[Current].get() : nullptr;
    currentTouched = false;
    refitted = false;

    std::vector<THusen*> order(merged.Notes.size(), nullptr);
    std::vector<bool> kept(were.size(), false);
    for (size_t i = 0; i < order.size(); ++i)
        if (const int from = merged.FromIndex[i]; from >= 0) {
            order[i] = were[size_t(from)];
            kept[size_t(from)] = true;
        }
    QHash<QString, THusen*> deleted; // found when a merged note is not on the list
    for (const int i : merged.Changed) {
        const TNoteRecord& record = merged.Notes[size_t(i)];
        THusen* note = order[size_t(i)];
        if (!note) {
            if (deleted.isEmpty())
                for (const auto& each : Notes)
                    if (each->Deleted)
                        deleted.insert(each->NoteId, each.get());
            // Deleted here, changed there: the change brings it back.
            note = deleted.take(record.Id);
            if (note) {
                Trash.erase(std::remove(Trash.begin(), Trash.end(), note), Trash.end());
                note->Deleted = false;
                // Back on the list: it leaves the trash too.
                DeletedNotes->BroughtBack(TTrashRecord{note->Record(), note->DeletedAt});
            } else {
                note = Add();
            }
            order[size_t(i)] = note;
            toDraw.push_back({note, true});
        } else {
            toDraw.push_back({note, false});
        }
        note->ApplyRecord(record);
        // A text changed there in a note whose size it kept: "CHANGED-on-l…"
        // cut at the old width helps nobody. A size changed there is that
        // side's, and stays, as a stored size too small does when loading.
        if (const int from = merged.FromIndex[size_t(i)]; from >= 0) {
            const TNoteRecord& was = merged.FromNotes[size_t(from)];
            if (record.Lines != was.Lines && record.Width == was.Width &&
                record.Height == was.Height) {
                const QSize before(note->Form->Width(), note->Form->Height());
                note->Form->FitToText();
                refitted = refitted || QSize(note->Form->Width(), note->Form->Height()) != before;
            }
        }
        currentTouched = currentTouched || note == current;
    }
    // A note that the other file holds under another id (each copy gave a
    // note of an older file, one without ids, an id of its own) comes as a
    // new note as this one goes: it is not lost, and not kept in the trash.
    QSet<QString> newTexts;
    if (std::find(kept.begin(), kept.end(), false) != kept.end())
        for (size_t i = 0; i < merged.Notes.size(); ++i)
            if (merged.FromIndex[i] < 0)
                newTexts.insert(merged.Notes[i].Lines.join(u'\n'));
    for (size_t from = 0; from < were.size(); ++from)
        if (!kept[from]) {
            // Removed there: Undelete brings it back, as a note deleted here.
            THusen* note = were[from];
            note->Form->Hide();
            Trashed(note, !newTexts.contains(note->Form->Lines.join(u'\n')));
            currentTouched = currentTouched || note == current;
        }

    // The saved order is the merged one; the deleted notes follow it, in
    // their order.
    std::vector<THusen*> all;
    all.reserve(Notes.size());
    for (auto& note : Notes)
        all.push_back(note.release());
    Notes.clear();
    for (THusen* note : order)
        Notes.emplace_back(note);
    for (THusen* note : all)
        if (note->Deleted)
            Notes.emplace_back(note);
    Current = -1;
    for (int i = 0; i < Count(); ++i)
        if (Notes[size_t(i)].get() == current)
            Current = i;
    ++ChangeCount;
    return true;
}

void THusenList::DrawMerged(const TNoteToDraw& draw) {
    THusen* note = draw.note;
    if (note->Deleted || (!draw.show && !note->Form->Visible()))
        return;
    // Shown without the focus, below the windows in use: the change is
    // another program's, and the user may be in a menu, the editor or a
    // dialog meanwhile.
    if (draw.show) {
        note->ShowNoteInBackground();
    } else {
        note->Form->Render();
        note->Form->RepaintNow();
    }
    note->BringOnScreen();
}
