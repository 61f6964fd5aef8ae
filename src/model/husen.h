#pragma once
// The notes of a run: a note owns its window; the list holds every note of the
// run (deleted ones too), the undelete stack, the current note and the four
// layout settings, and reads and writes the data and settings files.

#include "savestate.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDataBackup;
class TFormHusen;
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
    // The note's identity in every copy of the data file (TNoteRecord::Id):
    // a new one for a new note, the stored one for a loaded note.
    QString NoteId;
    // Keys of its section that this program does not use, kept with it.
    TNoteExtraKeys ExtraKeys;

    void Edit();
    // Renders and shows the note unless it is deleted.
    void ShowNote();
    void SendToBack();
    // Moves a note that shows too little of itself on every screen wholly onto
    // the nearest one; true when it moved.
    bool BringOnScreen();

    // Moves the note to a place that is now its own (given elsewhere: another
    // copy of the data file). A place no screen shows enough of is left to
    // BringOnScreen.
    void SetPlace(int left, int top);

    // What the data file keeps of the note.
    TNoteRecord Record() const;
    // Gives the note what a record holds (place, size, look, text, id, other
    // keys), without drawing or showing it.
    void ApplyRecord(const TNoteRecord& record);
    void LoadFromIni(TIniFile& ini, const QString& section);
    // Writes nothing for a deleted note.
    void SaveToIni(TIniFile& ini, const QString& section) const;
    void SetEncodedText(const QString& text);
    QString GetEncodedText() const;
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
    int BorderWidth = 5;
    int HusenSpace = 5;
    int GridSize = 10;
    bool EnableGrid = true;

    void Clear();
    THusen* Add();
    THusen* AddBelow();
    THusen* AddRight();
    void CopyStyle(TFormHusen* dest, const TFormHusen* source);
    void DeleteCurrent();
    void DeleteById(int id);
    void Undelete();
    void SelectById(int id);
    int GetCurrent() const { return Current; }
    // Raise EListError for an index outside the list.
    THusen* GetNote(int index) const;
    THusen* GetTrash(int index) const;
    int Count() const { return static_cast<int>(Notes.size()); }
    void ShowAll();
    void HideAll();
    void SnapAllToGrid();
    // Brings every note on view that the screens show too little of back onto
    // them (at start and when the screens change); hidden and deleted notes
    // follow when they are shown again.
    void BringShownNotesOnScreen();
    void SetCurrentColor(int color);

    // The notes that are saved (not deleted), in their order.
    std::vector<TNoteRecord> Records() const;
    void LoadNotes(const QString& fileName);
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
    bool ApplyNotes(const TMergedState& merged, std::vector<TNoteToDraw>& toDraw,
                    bool& currentTouched);
    // Draws a note that ApplyNotes changed: a changed one that is on view is
    // drawn again, a new or restored one is shown; either is brought within
    // reach when its new place is out of sight. Throws what drawing throws.
    static void DrawMerged(const TNoteToDraw& draw);

    // The data file as LoadNotes read it: the base of the first merge.
    TDataFileBase LoadedData;

    // Set by LoadNotes when the data file holds note sections that did not
    // load: the file as read, to be kept before the first save replaces it.
    std::shared_ptr<TDataBackup> Backup;

private:
    bool HasCurrent() const { return Current >= 0 && Current < Count(); }
    THusen* AddNextTo(bool below);
};

extern THusenList* HusenList;
