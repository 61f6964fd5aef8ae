#pragma once
// The notes of a run: a note owns its window; the list holds every note of the
// run (deleted ones too), the undelete stack, the current note and the four
// layout settings, and reads and writes the data and settings files.

#include "notemenu.h"
#include "onscreen.h"
#include "savestate.h"
#include "trash.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataBackup;
class TFormHusen;
struct TNotesFile;
class TIniFile;

// The id the next note window receives; ids run 0, 1, 2, ... within one run.
extern int NextHusenId;

class THusen {
public:
    THusen();  // a new, hidden note window with the next id
    ~THusen(); // destroys the window
    THusen(const THusen&) = delete;
    THusen& operator=(const THusen&) = delete;

    TFormHusen* Form = nullptr;
    bool Deleted = false;
    // When it was deleted (TTrash::Deleted), while Deleted.
    qint64 DeletedAt = 0;
    // The note's identity in every copy of the data file (TNoteRecord::Id):
    // a new one for a new note, the stored one for a loaded note.
    QString NoteId;
    // Keys of its section that this program does not use, kept with it.
    TNoteExtraKeys ExtraKeys;
    // When the note last changed (kept in the data file), so that the notes
    // the user worked on last come first where a note is picked from a list.
    TNoteChange Change;
    // Stamps the note as changed now.
    void MarkChanged();

    // Opens the editor on the note; `justMade` as TFormHusen::EditNote.
    void Edit(bool justMade = false);
    // Renders and shows the note unless it is deleted.
    void ShowNote();
    // The same for a note that another program brought: shown at the bottom
    // of the stack and without the focus (TForm::ShowInBackground).
    void ShowNoteInBackground();
    void SendToBack();

    // A note's place is the user's: the data file keeps the place that the
    // user gave it (a drag, snapping, a new note placed) or the file gave it,
    // its stored place. The window stands there, except while no screen shows
    // enough of it there: then a rescue (onscreen.h), or the window manager
    // moving windows off a screen that went away, shows it elsewhere, and the
    // stored place stays until the user drags the note.
    QPoint StoredPlace() const;
    // Whether the window stands away from the stored place.
    bool Rescued() const;
    // The place the data file gives the note (loading it, a change the file
    // brought from outside): the note's stored place, shown there or, where no
    // screen shows enough of it, within reach. A note shown elsewhere that is
    // given its stored place again stays where it is.
    void SetStoredPlace(int left, int top);
    // Shows the note at its stored place when a screen shows enough of it
    // there; else, when it shows too little of itself on every screen, moves
    // it the shortest way onto the nearest one. The stored place stays. True
    // when the window moved.
    // A note rescued so lies on no other note shown away from its stored place
    // (THusenList::BringOnScreen).
    bool BringOnScreen();
    // What a sweep that shows many notes at once needs of the note
    // (onscreen.h); `afresh`: a note shown away from its stored place counts
    // as one to be rescued now (as it has just been loaded).
    TNoteToShow ToShow(bool afresh = false) const;
    // Shows the window at `target`, and keeps the stored place `stored` while
    // the window stands elsewhere; true when the window moved.
    bool ShowAt(QPoint stored, QPoint target);
    // As the screens begin to change: the place where the window stands now is
    // kept as its stored place through any move that is not the user's, until
    // BringOnScreen settles where to show it.
    void HoldPlace();
    // Snaps the note window to the grid (SnapToGrid), and a stored place that
    // the window stands away from with it.
    void SnapToGrid();

    // What the data file keeps of the note. Taking the state for a save asks
    // every note for it, so the note keeps the record it gave last and builds
    // it again only after a change: the form tells of every change of its
    // place, size and look (TForm::OnStateChange), the note of its stored
    // place, and the plain members (id, unknown keys, time of change, lines,
    // smoothing) are compared with the record's, so that a record can never
    // be out of date.
    TNoteRecord Record() const;
    // What Record() holds may have changed: it is built anew when next asked.
    void RecordChanged() { recordKnown_ = false; }
    // Gives the note what a record holds (place, size, look, text, id, other
    // keys), without drawing or showing it.
    void ApplyRecord(const TNoteRecord& record);
    void LoadFromIni(TIniFile& ini, const QString& section);
    // Writes nothing for a deleted note.
    void SaveToIni(TIniFile& ini, const QString& section) const;
    void SetEncodedText(const QString& text);
    QString GetEncodedText() const;

private:
    QPoint Place() const; // where the window stands
    // Shows the window where PlaceToShow says for a note stored at `stored`
    // and shown at `shown`, and keeps the stored place while it stands
    // elsewhere; true when the window moved.
    bool ShowFor(QPoint stored, QPoint shown);
    // The stored place while the window stands (or may be moved) away from it.
    std::optional<QPoint> awayFrom_;
    // A window shown (for the first time, or again: ShowAll, Undelete, a note
    // that another computer's change brings back) is taken in by the window
    // manager, and the window system may report it at the corner of the
    // screen for a moment before it stands where it was put (openbox: a move
    // to 0, 0 and back, within a few milliseconds; at other times, and under
    // other window managers, nothing). A record taken then (the save a moment
    // after New, or right after a merged state is shown) would keep that
    // corner: the stored place is held (awayFrom_) until the window system
    // reports the window anywhere but that corner (heldplace.h), or the user
    // drags the note. The program's own moves (placing_: told at once, as is
    // the one that Qt tells when it shows a window moved while hidden) are no
    // such report.
    bool settling_ = false;
    bool placing_ = false;
    // Whether awayFrom_ was set for the showing alone.
    bool heldForShowing_ = false;
    // Where the program put the window while it is taken in.
    QPoint putAt_;
    // Holds the stored place while the window is taken in.
    void HoldPlaceWhileMapped();
    // A move that the window system reported: the end of the hold, and a
    // move through the window manager saved.
    void WindowMoved(QPoint from);
    void EndHoldOnReport();
    TNoteRecord BuildRecord() const;
    // Whether the record kept holds the note's own keys as they are now.
    bool RecordHoldsOwnKeys() const;
    mutable TNoteRecord record_;
    mutable bool recordKnown_ = false;
};

class THusenList {
public:
    THusenList();
    ~THusenList();
    THusenList(const THusenList&) = delete;
    THusenList& operator=(const THusenList&) = delete;

    int Current = 0;
    std::vector<std::unique_ptr<THusen>> Notes;
    std::vector<THusen*> Trash; // the undelete stack; refers to notes in Notes
    // The deleted notes of this run and of the trash file (trash.h): what
    // Undelete brings back, also after a restart and from another computer.
    // Shared with the saving thread, which stores it.
    std::shared_ptr<TTrash> DeletedNotes = std::make_shared<TTrash>();
    int BorderWidth = 5;
    // The margin inside every note; read it here, change it with SetHusenSpace.
    int HusenSpace = 5;
    // A new margin: every note is fitted to its text again with it (as the
    // editor's Ok fits it), so that no text is cut, and the notes on view
    // are drawn again. Returns whether it changed (then the sizes changed
    // too, which the caller saves).
    bool SetHusenSpace(int space);
    int GridSize = 10;
    bool EnableGrid = true;
    // Show every note on every workspace; off, each note stays on its own.
    bool AllWorkspaces = true;
    // Sets the switch and moves the notes on view at once: onto every
    // workspace, or all onto the one in view.
    void SetAllWorkspaces(bool on);
    // Keep the notes above the windows of other programs (and the program's
    // dialogs above them); off, they stack with the others.
    bool AlwaysOnTop = false;
    // Sets the switch and applies it to every note at once.
    void SetAlwaysOnTop(bool on);

    void Clear();
    // A new hidden note, on the workspaces the switch above says.
    THusen* Add();
    THusen* AddBelow();
    THusen* AddRight();
    void CopyStyle(TFormHusen* dest, const TFormHusen* source);
    void DeleteCurrent();
    void DeleteById(int id);
    // Brings back the note deleted last: from the trash (a note of this run
    // in its own window, one of an earlier run or of another computer in a
    // new one), or a note of this run that the trash does not keep (one
    // without text). It is shown, and counts as changed here.
    void Undelete();
    // The trash's notes that can be brought back (none of them on the list),
    // the note deleted last first.
    std::vector<TTrashRecord> DeletedEntries() const;
    // Brings back this note of the trash, as Undelete does; nothing when it
    // is on the list already. Returns the note, or null.
    THusen* UndeleteEntry(const TTrashRecord& entry);
    // Reads the trash beside the data file (at start), and reports a trash
    // file that cannot be read.
    void LoadTrash(const QString& dataFileName);
    void SelectById(int id);
    // The note whose window has that id; null when there is none.
    THusen* FindById(int id) const;
    int GetCurrent() const { return Current; }
    // Raise EListError for an index outside the list.
    THusen* GetNote(int index) const;
    THusen* GetTrash(int index) const;
    int Count() const { return static_cast<int>(Notes.size()); }
    void ShowAll();
    void HideAll();
    void SnapAllToGrid();
    // Brings every note on view that the screens show too little of back onto
    // them, and every rescued note on view whose stored place a screen shows
    // again back there (at start and when the screens change); hidden and
    // deleted notes follow when they are shown again. Nothing is saved for
    // it: the data file keeps the stored places.
    void BringShownNotesOnScreen();
    // Brings these notes within reach at once (as BringOnScreen does for each),
    // so that the ones rescued together lie on none of one another nor of the
    // other rescued notes on view (PlacesToShow). `afresh`: as THusen::ToShow.
    // Returns how many moved.
    int BringOnScreen(const std::vector<THusen*>& notes, bool afresh = false);
    // The screens begin to change: each note keeps its place (HoldPlace)
    // until BringShownNotesOnScreen, ShowAll or Undelete settles it.
    void HoldPlaces();
    void SetCurrentColor(int color);

    // The notes that are saved (not deleted), in their order: the notes of
    // the data file that are not made yet among them.
    std::vector<TNoteRecord> Records() const;
    // Reads the data file and makes and shows every note of it at once.
    void LoadNotes(const QString& fileName);

    // Loading in steps (husenload.cpp), so that a file of any size leaves
    // the interface answering: the file read and parsed on any thread
    // (notesfile.h) is taken here, which reports a file that cannot be read
    // and keeps a damaged one; its notes are then made and shown a slice at
    // a time. Until they are made, the saves take them as read (Records),
    // and the exit writes them. The notes made here meanwhile come after
    // them.
    void TakeNotesFile(const std::shared_ptr<const TNotesFile>& file);
    // Makes and shows (hidden while HideLoadedNotes) the next notes of the
    // file taken, for about `budgetMs` (all of them when negative), at most
    // `maxMade` notes; when the last is made, reports the notes that could
    // not be shown. True when no note is left to make.
    bool MakeLoadedNotes(qint64 budgetMs, int maxMade = 1 << 30);
    // Set by HideAll while notes of the file wait to be made: they are made
    // hidden. Cleared by ShowAll and once the last is made.
    bool HideLoadedNotes = false;
    // How many notes of the file wait to be made.
    size_t NotesLeftToMake() const { return toMakeCount_ - made_; }
    // Makes the notes of the file taken from its last (the lowest window) to
    // its first, each mapped above the ones before it, so that no window is
    // restacked: a window lowered below others once they are shown exposes
    // them all, and with thousands of notes that costs the window system
    // more than showing them. Only while no other window is on the screen:
    // the notes would be shown above it.
    void MakeBottomFirst() { bottomFirst_ = made_ == 0; }
    // The window of the note of the file made last; none before the first.
    TFormHusen* LastMadeForm() const {
        return loadedEnd_ > 0 ? Notes[loadedEnd_ - 1]->Form : nullptr;
    }
    // Stores the backup first when one is due (see Backup).
    void SaveNotes(const QString& fileName);
    void LoadSettings(const QString& fileName);
    void SaveSettings(const QString& fileName);

    // To be called after every change that the data file or the settings file
    // keeps (a note made, edited, moved, recoloured, deleted or brought back; a
    // setting): the main form then saves soon.
    void Changed() {
        ++ChangeCount;
        if (OnChanged)
            OnChanged();
    }
    std::function<void()> OnChanged;
    // The same for a change of one note that the user made (made, edited,
    // moved, recoloured): the note is also stamped as changed now.
    void NoteChanged(const TFormHusen* form);
    // A step of a change that goes on (each move of a drag, whose end is a
    // Changed()): saved when the change ends. Without OnChanging, a Changed().
    void Changing() {
        ++ChangeCount;
        if (OnChanging)
            OnChanging();
        else
            Changed();
    }
    std::function<void()> OnChanging;
    // How many changes there have been (here, or taken in from another
    // program): a state taken of the notes still holds when this has not
    // moved since.
    quint64 ChangeCount = 0;

    // Takes in what another program changed in the data file, as a merge
    // worked it out (savestate.h) from the notes as they were taken then,
    // which must be as they are now (ChangeCount has not moved): changed notes
    // change in place, new ones are made, notes that were deleted here and
    // changed there come back, and notes removed there are deleted here, onto
    // the undelete stack. The list takes the merged order. Nothing is drawn,
    // shown or restacked: the notes to draw (changed ones on view, new and
    // restored ones to show) are returned, for DrawMerged. Counts as a change
    // of the notes, not as one made here (nothing is saved for it). Returns
    // false, and changes nothing, when the notes are not as they were taken.
    struct TNoteToDraw {
        THusen* note;
        bool show; // new, or brought back
    };
    //
    // A note whose text the other side changed and whose size it left is
    // fitted to its new text (the other side's copy may have no fit, or
    // another font): `refitted` says so, and that size is a change made here
    // that the caller saves.
    bool ApplyNotes(const TMergedState& merged, std::vector<TNoteToDraw>& toDraw,
                    bool& currentTouched, bool& refitted);
    // Draws a note that ApplyNotes changed: a changed one that is on view is
    // drawn again, a new or restored one is shown; either is brought within
    // reach when its new place is out of sight. Throws what drawing throws.
    static void DrawMerged(const TNoteToDraw& draw);

    // The data file as it was read at start (TakeNotesFile), with its notes
    // as read: the base of the first merge (TNotesFile::Base). Null before.
    std::shared_ptr<const TNotesFile> LoadedFile;

    // Set by LoadNotes when the data file holds note sections that did not
    // load: the file as read, to be kept before the first save replaces it.
    std::shared_ptr<TDataBackup> Backup;

private:
    // The notes of the file taken, in its order; those before made_ have
    // their windows, in Notes before loadedEnd_.
    const std::vector<TNoteRecord>& toMake_() const;
    size_t toMakeCount_ = 0; // of LoadedFile's notes: all of them while they are made
    size_t made_ = 0;
    size_t loadedEnd_ = 0;
    // Made from the file's last note up (MakeBottomFirst): those made stand
    // in Notes in the reverse of the file's order until the last is made.
    bool bottomFirst_ = false;
    void StartMaking();
    // What the end of the loading reports.
    struct TLoadReport {
        std::shared_ptr<const TNotesFile> File;
        QStringList Failures;
    };
    std::unique_ptr<TLoadReport> loadReport_;
    void ReportLoad(const TLoadReport& report);

    // Deletes the note (hidden already) onto the undelete stack, and unless
    // `keep` is false into the trash.
    void Trashed(THusen* note, bool keep = true);
    bool HasCurrent() const { return Current >= 0 && Current < Count(); }
    THusen* AddNextTo(bool below);
};

extern THusenList* HusenList;
