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
    // How many changes there have been: a state taken of the notes still
    // holds when this has not moved since.
    quint64 ChangeCount = 0;

    // Shows what another program changed in the data file: `before` is how
    // the notes were when they were taken for the merge, `after` what the file
    // holds now (notemerge.h). Changed notes are changed in place and drawn
    // again, without restacking; new ones are made and shown; notes removed
    // there are deleted here, onto the undelete stack. The list takes the
    // order of `after`. Nothing counts as a change made here. Returns whether
    // the current note was changed or removed.
    bool ApplyNotes(const std::vector<TNoteRecord>& before, const std::vector<TNoteRecord>& after);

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
