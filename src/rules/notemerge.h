#pragma once
// Merging the notes this program holds with a data file that another program
// changed meanwhile (a sync service bringing the other computer's notes, a
// text editor), so that neither side's change is lost.
//
// Three versions take part: `mine`, the notes as the program holds them now;
// `theirs`, the file as it is now; `base`, the file as this run last read or
// wrote it. A note is the same note in all three when it has the same id. A
// note of `theirs` without an id (a file rewritten by a program that drops the
// key) is matched to a note of `base` that no other note of `theirs` claims:
// first one with exactly the same content, then one with the same text; a
// note that matches nothing is new.
//
// Which side is newer. Notes carry revisions (revision.h). Where both
// versions of a note have one:
// - one made after seeing the other replaces it, whatever the files' ages: a
//   file that another computer wrote before it had seen the changes made here
//   (a sync service putting one side's file in place after a clash, after a
//   pause, after a computer was off) never undoes them;
// - two made apart are merged as below, against their common ancestor (the
//   newest version known here that both have seen: `ancestor`), or, when none
//   is known, against the note in `base`;
// - a version of theirs whose content differs from what this side knows under
//   its revision was changed by a program that keeps no revisions: a change
//   made apart, on top of that version.
// Without revisions on both sides, every note merges against `base`.
//
// Merging two versions against their ancestor, per note:
// - changed on one side only: that side's version;
// - changed on both sides in different respects (moved here, text edited
//   there): both changes. The respects are the place, the size, the colour,
//   the translucency, the font (face, size and style together), the text, the
//   smoothing, and each key that the program does not use;
// - changed on both sides in the same respect, to different values: a
//   conflict, and both versions are kept as notes. The note keeps the version
//   changed last (ties go by content, so that every copy of the program makes
//   the same choice), with the other side's changes in the other respects; the
//   other version becomes a note of its own just right of it, with an id made
//   from the note's id and that version's content, so that two computers that
//   meet the same conflict make the same second note. It carries the key
//   "versionof" with the note's id. Such notes are listed in `Conflicts`;
// - a note's time of last change is not one of its respects: two versions
//   that differ in it alone are the same note, which takes the later time.
//
// Notes on one side only:
// - a note of theirs that this side has seen (its revision within `mineSeen`)
//   and does not hold was deleted here: it stays deleted, unless it was
//   changed there since;
// - a note of mine missing there is deleted when the file had seen it (its
//   revision within `theirsSeen`), and kept when it had not (new here, or
//   changed here since);
// - without revisions: a note deleted on one side and unchanged on the other
//   (against `base`) is deleted; deleted on one side and changed on the
//   other, it is kept as changed (a change is never lost); added on either
//   side, it is kept.
// A copy (`theirsIsCopy`: a sync service's conflict copy, a rescue file)
// deletes nothing: a note it lacks stays.
//
// Unknown keys: a note's unknown keys that both sides hold alike, in any
// order, are the same; the merged note has them in the order of theirs, and a
// key written twice keeps each of its lines.
//
// The merged notes follow the order of `theirs`; a note kept from this side
// only follows the note it follows here; a conflict's second note follows
// its note. Merging the result with either side again changes nothing.

#include "noterecord.h"

#include <functional>
#include <optional>
#include <vector>

struct NoteMerge {
    std::vector<TNoteRecord> Notes;
    // The second notes that conflicts made (see above).
    std::vector<TNoteRecord> Conflicts;
    // Notes hold just what `theirs` holds (a note that `theirs` has without
    // an id may have its match's id): the file need not be written again.
    bool SameAsTheirs = false;
};

struct TMergeSides {
    std::vector<TNoteRecord> Base;
    std::vector<TNoteRecord> Mine;
    std::vector<TNoteRecord> Theirs;
    // What this side has seen (the join of every revision it knows).
    TRevision MineSeen;
    // What the copy that wrote theirs had seen; none for a file that keeps
    // no such record (an older version, another program).
    std::optional<TRevision> TheirsSeen;
    bool TheirsIsCopy = false;
    // The newest version known here of note `id` whose revision `within`
    // covers; null when none is known. Without it, only `Base` is known.
    std::function<const TNoteRecord*(const QString& id, const TRevision& within)> Ancestor;
    // The revision of a version that this side makes of a note that had
    // `rev` (a merge of two versions into a third). Without it, the join.
    std::function<TRevision(const TRevision& rev)> Bump;
};

// Every note of `Base` and `Mine` has an id, each once. Notes of `Theirs`
// may lack one; a second note with an id already used counts as one without.
// A merged note whose id is empty is new and still needs one.
NoteMerge MergeNotes(const TMergeSides& sides);
// The same without revisions: every note against `base`.
NoteMerge MergeNotes(const std::vector<TNoteRecord>& base, const std::vector<TNoteRecord>& mine,
                     const std::vector<TNoteRecord>& theirs);

// Whether two versions say the same (all but the id, the time of last change
// and the revision; unknown keys in any order).
bool SameContent(const TNoteRecord& a, const TNoteRecord& b);
// The id of the second note that a conflict makes of `other`, a version of
// the note `id`: the same on every computer.
QString ConflictNoteId(const QString& id, const TNoteRecord& other);
// The key of such a note that names the note it is a version of.
extern const QString VersionOfKey;

// The settings file, key by key: a key changed here keeps this side's value,
// a key changed only there takes theirs, every other key stays.
TSettingsRecord MergeSettings(const TSettingsRecord& base, const TSettingsRecord& mine,
                              const TSettingsRecord& theirs);
