#pragma once
// Merging the notes this program holds with a data file that another program
// changed meanwhile (a sync service bringing the other computer's notes, a
// text editor), so that neither side's change is lost.
//
// Three versions take part: `base`, the file as this run last read or wrote
// it; `mine`, the notes as the program holds them now; `theirs`, the file as
// it is now. A note is the same note in all three when it has the same id.
// A note of `theirs` without an id (a file rewritten by a program that drops
// the key) is matched to a note of `base` that no other note of `theirs`
// claims: first one with exactly the same content, then one with the same
// text; a note that matches nothing is new.
//
// Per note:
// - changed on one side only: that side's version;
// - changed on both sides in different respects (moved here, text edited
//   there): both changes. The respects are the place, the size, the colour,
//   the translucency, the font, the text, the smoothing, and each key that the
//   program does not use;
// - changed on both sides in the same respect, to different values: this
//   side's value, and the other version of the note goes whole into
//   `Conflicts`, to be kept beside the file;
// - a note's time of last change is not one of its respects: two versions
//   that differ in it alone are the same note, which takes the later time;
// - added on either side: kept;
// - deleted on one side and unchanged on the other (a new time of last change
//   alone is no change): deleted;
// - deleted on one side and changed on the other: kept, as changed (a change
//   is never lost).
//
// The merged notes follow the order of `theirs`; a note kept from this side
// only follows the note it follows here.

#include "noterecord.h"

#include <vector>

struct NoteMerge {
    std::vector<TNoteRecord> Notes;
    std::vector<TNoteRecord> Conflicts;
    // Notes hold just what `theirs` holds (a note that `theirs` has without
    // an id may have its match's id): the file need not be written again.
    bool SameAsTheirs = false;
};

// Every note of `base` and `mine` has an id, each once. Notes of `theirs`
// may lack one; a second note with an id already used counts as one without.
// A merged note whose id is empty is new and still needs one.
NoteMerge MergeNotes(const std::vector<TNoteRecord>& base, const std::vector<TNoteRecord>& mine,
                     const std::vector<TNoteRecord>& theirs);

// The settings file, key by key: a key changed here keeps this side's value,
// a key changed only there takes theirs, every other key stays.
TSettingsRecord MergeSettings(const TSettingsRecord& base, const TSettingsRecord& mine,
                              const TSettingsRecord& theirs);
