#pragma once
// The properties of the notes merge, checked on versions made from a stream of
// choices: by the unit test from a seeded random generator, by the fuzz target
// from the fuzzer's bytes. The versions are drawn from a small alphabet (four
// ids, two new ones, a few texts, places, colours and one unknown key), so
// that the versions meet often.
//
// Properties, for a base and two versions derived from it:
// - merging a version with itself, or with the base on either side, gives
//   that version;
// - merging the result with theirs again changes nothing;
// - nothing changed on either side is lost: every respect that a side
//   changed (or holds of a note it added) is held by the merged note of that
//   id, or by a conflict's second note of it.
// Returns an empty string when every property holds, else what failed.

#include "notemerge.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

namespace MergeProperties {

// Gives a choice among `n` (0 .. n-1).
using Choose = std::function<int(int n)>;

inline TNoteRecord Plain(const QString& id) {
    TNoteRecord note;
    note.Id = id;
    note.Width = 178;
    note.Height = 33;
    return note;
}

inline void Vary(TNoteRecord& note, const Choose& choose) {
    switch (choose(5)) {
    case 0:
        note.Lines = QStringList{QString::number(choose(3))};
        break;
    case 1:
        note.Left = choose(2) * 300;
        break;
    case 2:
        note.Color = choose(3);
        break;
    case 3:
        note.Extra =
            choose(2) ? TNoteExtraKeys{{"k", QString::number(choose(2))}} : TNoteExtraKeys{};
        break;
    default:
        // Times of last change only grow.
        note.ChangedAt += 1 + choose(2);
        break;
    }
}

inline std::vector<TNoteRecord> Base(const Choose& choose) {
    std::vector<TNoteRecord> notes;
    for (const char* id : {"a", "b", "c", "d"})
        if (choose(4) != 0) {
            TNoteRecord note = Plain(id);
            for (int i = choose(3); i > 0; --i)
                Vary(note, choose);
            notes.push_back(note);
        }
    return notes;
}

// A version made from the base: notes kept, changed or deleted, one maybe added.
inline std::vector<TNoteRecord> Derive(const std::vector<TNoteRecord>& base, const QString& newId,
                                       const Choose& choose) {
    std::vector<TNoteRecord> notes;
    for (TNoteRecord note : base) {
        const int what = choose(4);
        if (what == 0)
            continue; // deleted
        for (int i = what - 1; i > 0; --i)
            Vary(note, choose);
        notes.push_back(note);
    }
    if (choose(3) == 0) {
        TNoteRecord note = Plain(newId);
        Vary(note, choose);
        notes.insert(notes.begin() + choose(int(notes.size()) + 1), note);
    }
    return notes;
}

inline QStringList Sorted(std::vector<TNoteRecord> notes) {
    QStringList lines;
    for (const TNoteRecord& note : notes) {
        QStringList extra;
        for (const auto& [key, value] : note.Extra)
            extra << key + "=" + value;
        extra.sort();
        lines << QStringLiteral("%1 %2,%3 c%4 [%5] @%6 {%7}")
                     .arg(note.Id)
                     .arg(note.Left)
                     .arg(note.Top)
                     .arg(note.Color)
                     .arg(note.Lines.join('|'))
                     .arg(note.ChangedAt)
                     .arg(extra.join(','));
    }
    lines.sort();
    return lines;
}

// The respects a property looks at, by name, of one version of a note.
inline QStringList Respects(const TNoteRecord& note) {
    QStringList extra;
    for (const auto& [key, value] : note.Extra)
        if (key != VersionOfKey)
            extra << key + "=" + value;
    return {QStringLiteral("text:") + note.Lines.join('|'),
            QStringLiteral("place:%1,%2").arg(note.Left).arg(note.Top),
            QStringLiteral("color:%1").arg(note.Color), QStringLiteral("keys:") + extra.join(',')};
}

inline QString Check(const Choose& choose) {
    const std::vector<TNoteRecord> base = Base(choose);
    const std::vector<TNoteRecord> mine = Derive(base, "e", choose);
    const std::vector<TNoteRecord> theirs = Derive(base, "f", choose);
    auto same = [](const std::vector<TNoteRecord>& a, const std::vector<TNoteRecord>& b) {
        return Sorted(a) == Sorted(b);
    };
    auto show = [](const std::vector<TNoteRecord>& notes) { return Sorted(notes).join("; "); };
    const QString versions = QStringLiteral(" (base %1 | mine %2 | theirs %3)")
                                 .arg(show(base), show(mine), show(theirs));

    if (!same(MergeNotes(base, mine, mine).Notes, mine))
        return "merge(b, x, x) != x" + versions;
    if (!same(MergeNotes(base, base, theirs).Notes, theirs))
        return "merge(b, b, x) != x" + versions;
    if (!same(MergeNotes(base, mine, base).Notes, mine))
        return "merge(b, x, b) != x" + versions;
    const NoteMerge merged = MergeNotes(base, mine, theirs);
    const QString result = " -> " + show(merged.Notes) + versions;
    if (!same(MergeNotes(base, merged.Notes, theirs).Notes, merged.Notes))
        return "merging the result with theirs again changes it" + result;

    for (const std::vector<TNoteRecord>* side : {&mine, &theirs})
        for (const TNoteRecord& note : *side) {
            const auto was = std::find_if(base.begin(), base.end(),
                                          [&](const TNoteRecord& b) { return b.Id == note.Id; });
            const QStringList before = was != base.end() ? Respects(*was) : QStringList();
            QStringList held;
            for (const TNoteRecord& m : merged.Notes)
                if (m.Id == note.Id || std::any_of(m.Extra.begin(), m.Extra.end(), [&](auto& e) {
                        return e.first == VersionOfKey && e.second == note.Id;
                    }))
                    held << Respects(m);
            for (const QString& respect : Respects(note))
                if (!before.contains(respect) && !held.contains(respect))
                    return QStringLiteral("lost %1 of note %2").arg(respect, note.Id) + result;
        }
    return {};
}

} // namespace MergeProperties
