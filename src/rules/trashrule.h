#pragma once
// The deleted notes that the program keeps (the trash, beside the data file),
// as plain records: how two versions of it are merged, what it keeps, and in
// which order Undelete and the menu take its notes.
//
// Each copy of the program (on this computer or on another that shares the
// folder) changes the trash only by adding a note it deleted and removing a
// note it brought back, and stores those changes onto the file as it finds it
// right then. So a version of the trash is never taken whole for another: two
// versions are joined note by note, and a note brought back is removed only in
// its deletion that this copy saw, never a later one made elsewhere.

#include "noterecord.h"

#include <QtGlobal>
#include <vector>

struct TTrashRecord {
    TNoteRecord Note; // as it was when deleted
    // When it was deleted, in milliseconds since the epoch (key "deleted");
    // 0 when not known (a file written by hand), which counts as the oldest.
    qint64 DeletedAt = 0;

    bool operator==(const TTrashRecord&) const = default;
};

// A note is kept this long after its deletion, and the trash holds at most
// this many notes: beyond either, the notes deleted longest ago go first.
constexpr qint64 TrashKeepMs = 30LL * 24 * 60 * 60 * 1000;
constexpr int TrashMaxNotes = 500;

// The notes deleted last first. Equal times come in a fixed order, whatever
// order the notes came in.
void SortTrash(std::vector<TTrashRecord>& trash);

// Both versions' notes, one of each note id: of a note in both, its later
// deletion (a note deleted, brought back and deleted again). Notes without an
// id are all kept, the same one once. Sorted as SortTrash.
std::vector<TTrashRecord> MergeTrash(const std::vector<TTrashRecord>& one,
                                     const std::vector<TTrashRecord>& other);

// What the trash keeps at `now`: the notes deleted within TrashKeepMs (a time
// ahead of `now`, from a clock that runs ahead, counts as recent), at most
// TrashMaxNotes of them, sorted as SortTrash.
std::vector<TTrashRecord> PruneTrash(std::vector<TTrashRecord> trash, qint64 now);

// A change this copy made to the trash.
struct TTrashChange {
    TTrashRecord Entry;
    // False: the note was deleted (Entry is added). True: it was brought back
    // from its deletion at Entry.DeletedAt: that deletion and any earlier one
    // of the note leave the trash; a later one (made elsewhere since) stays.
    bool BroughtBack = false;

    bool operator==(const TTrashChange&) const = default;
};

// `trash` with the changes applied in their order, then pruned at `now`.
std::vector<TTrashRecord> ApplyTrashChanges(const std::vector<TTrashRecord>& trash,
                                            const std::vector<TTrashChange>& changes, qint64 now);
