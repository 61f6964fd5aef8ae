/*
 * Merges two versions of a note list, mine and theirs, against the base they share, and the
 * settings likewise. Notes of theirs are paired with base and mine by id; those without a usable
 * id first claim a base note by equal content or text. Paired notes are merged respect by respect,
 * mine winning where both sides changed, and the overridden version of theirs is reported in
 * Conflicts. The result follows the order of theirs, with the notes kept from mine alone slotted
 * in.
 */
#include "notemerge.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace {

// Id and ChangedAt are not compared, so a note with only a newer time still counts as unchanged
// and a deletion on the other side stands.
bool SameContent(const TNoteRecord& a, const TNoteRecord& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height &&
           a.Color == b.Color && a.Alpha == b.Alpha && a.FontSize == b.FontSize &&
           a.FontName == b.FontName && a.Lines == b.Lines && a.AntiAlias == b.AntiAlias &&
           a.Extra == b.Extra;
}

// Extra is left out, which only lets more notes share a hash; claim checks SameContent after the
// lookup. A field hashed here must be compared there too, or equal notes would miss each other.
size_t ContentHash(const TNoteRecord& note) {
    return qHashMulti(0, note.Left, note.Top, note.Width, note.Height, note.Color, note.Alpha,
                      note.FontSize, note.FontName, note.Lines, note.AntiAlias);
}

// One respect of a note: whether two versions agree in it, and how it is
// copied from one version into another.
struct Respect {
    bool (*same)(const TNoteRecord&, const TNoteRecord&);
    void (*copy)(TNoteRecord& to, const TNoteRecord& from);
};

// Fields in one entry change together: if mine changed Left and theirs changed Top, that is a
// conflict, not a mixture of two corners. A content field without an entry keeps the value of mine
// with no conflict reported; Extra is handled by MergeExtraKeys.
const Respect kRespects[] = {
    {[](const TNoteRecord& a, const TNoteRecord& b) { return a.Left == b.Left && a.Top == b.Top; },
     [](TNoteRecord& to, const TNoteRecord& from) {
         to.Left = from.Left;
         to.Top = from.Top;
     }},
    {[](const TNoteRecord& a, const TNoteRecord& b) {
         return a.Width == b.Width && a.Height == b.Height;
     },
     [](TNoteRecord& to, const TNoteRecord& from) {
         to.Width = from.Width;
         to.Height = from.Height;
     }},
    {[](const TNoteRecord& a, const TNoteRecord& b) { return a.Color == b.Color; },
     [](TNoteRecord& to, const TNoteRecord& from) { to.Color = from.Color; }},
    {[](const TNoteRecord& a, const TNoteRecord& b) { return a.Alpha == b.Alpha; },
     [](TNoteRecord& to, const TNoteRecord& from) { to.Alpha = from.Alpha; }},
    {[](const TNoteRecord& a, const TNoteRecord& b) {
         return a.FontName == b.FontName && a.FontSize == b.FontSize;
     },
     [](TNoteRecord& to, const TNoteRecord& from) {
         to.FontName = from.FontName;
         to.FontSize = from.FontSize;
     }},
    {[](const TNoteRecord& a, const TNoteRecord& b) { return a.Lines == b.Lines; },
     [](TNoteRecord& to, const TNoteRecord& from) { to.Lines = from.Lines; }},
    {[](const TNoteRecord& a, const TNoteRecord& b) { return a.AntiAlias == b.AntiAlias; },
     [](TNoteRecord& to, const TNoteRecord& from) { to.AntiAlias = from.AntiAlias; }},
};

// nullopt tells a missing key from one with an empty value, which the merge needs to notice
// removals.
std::optional<QString> ExtraValue(const TNoteExtraKeys& keys, const QString& key) {
    for (const auto& [name, value] : keys)
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

// The keys the program does not use, each one a respect of its own; a key
// that one side removed counts as changed there. Returns whether a key was
// changed on both sides to different values.
bool MergeExtraKeys(const TNoteRecord* base, const TNoteRecord& mine, const TNoteRecord& theirs,
                    TNoteExtraKeys& merged) {
    bool conflict = false;
    // merged arrives holding the keys of mine, copied in MergeNote, and is rebuilt from nothing.
    merged.clear();
    // Names from mine come first, so its order and spelling win; names found only in theirs
    // follow. One found only in base was removed on both sides and drops out below.
    QStringList names;
    for (const TNoteExtraKeys* keys : {&mine.Extra, &theirs.Extra, base ? &base->Extra : nullptr})
        if (keys)
            for (const auto& entry : *keys)
                if (!names.contains(entry.first, Qt::CaseInsensitive))
                    names << entry.first;
    for (const QString& name : names) {
        const std::optional<QString> m = ExtraValue(mine.Extra, name);
        const std::optional<QString> t = ExtraValue(theirs.Extra, name);
        std::optional<QString> value;
        if (!base) {
            value = m ? m : t;
            conflict = conflict || (m && t && *m != *t);
        } else {
            const std::optional<QString> b = ExtraValue(base->Extra, name);
            // A removed key takes part as nullopt. With base 1, mine 1 and theirs removed, the key
            // goes; with mine 2 instead, the 2 stays and counts as a conflict.
            if (m == t || t == b)
                value = m;
            else if (m == b)
                value = t;
            else {
                value = m;
                conflict = true;
            }
        }
        if (value)
            merged.append({name, *value});
    }
    return conflict;
}

// A note that both sides hold. Without a base (both added it) every
// difference is a conflict.
TNoteRecord MergeNote(const TNoteRecord* base, const TNoteRecord& mine, const TNoteRecord& theirs,
                      bool* conflict) {
    // Starting from mine leaves only the respects to copy that theirs alone changed, and makes
    // mine win each conflict.
    TNoteRecord merged = mine;
    *conflict = false;
    for (const Respect& respect : kRespects) {
        if (respect.same(mine, theirs))
            continue;
        // With base color 1, mine 1 and theirs 3, the 3 is copied; mine 2 and theirs 1 keeps 2;
        // mine 2 and theirs 3 keeps 2 and sets the conflict.
        if (base && respect.same(mine, *base))
            respect.copy(merged, theirs);
        else if (!base || !respect.same(theirs, *base))
            *conflict = true;
    }
    // The call stands left of || so that the keys are merged even when a conflict is already
    // known.
    if (mine.Extra != theirs.Extra)
        *conflict = MergeExtraKeys(base, mine, theirs, merged.Extra) || *conflict;
    // The time of last change says when, not what: the later one of the two.
    merged.ChangedAt = std::max(mine.ChangedAt, theirs.ChangedAt);
    return merged;
}

} // namespace

NoteMerge MergeNotes(const std::vector<TNoteRecord>& base, const std::vector<TNoteRecord>& mine,
                     const std::vector<TNoteRecord>& theirs) {
    QHash<QString, int> baseById, mineById;
    for (int i = 0; i < int(base.size()); ++i)
        baseById.insert(base[i].Id, i);
    for (int i = 0; i < int(mine.size()); ++i)
        mineById.insert(mine[i].Id, i);

    // The id each note of theirs goes by: its own, or that of the base note
    // it matches; empty when it is new and has none.
    std::vector<QString> theirIds(theirs.size());
    std::vector<bool> baseClaimed(base.size(), false);
    QHash<QString, int> theirsById;
    std::vector<int> withoutId;
    for (int i = 0; i < int(theirs.size()); ++i) {
        const QString& id = theirs[i].Id;
        // The first note with an id keeps it; a later one with the same id is matched like a note
        // that has none.
        if (id.isEmpty() || theirsById.contains(id)) {
            withoutId.push_back(i);
            continue;
        }
        theirsById.insert(id, i);
        theirIds[i] = id;
        if (const auto b = baseById.constFind(id); b != baseById.cend())
            baseClaimed[*b] = true;
    }
    if (!withoutId.empty()) {
        QMultiHash<size_t, int> byContent;
        QMultiHash<QStringList, int> byText;
        // QMultiHash yields the values of a key latest insert first, so filling from the back
        // makes lookups meet the lowest base index first.
        for (int b = int(base.size()) - 1; b >= 0; --b)
            if (!baseClaimed[b]) {
                byContent.insert(ContentHash(base[b]), b);
                byText.insert(base[b].Lines, b);
            }
        // Gives note t the id of the first unclaimed base note under the key that passes fits.
        // Claimed notes stay in both indexes, so the baseClaimed test keeps one base note from
        // being matched twice.
        auto claim = [&](int t, auto& index, auto key, auto fits) {
            for (auto it = index.find(key); it != index.end() && it.key() == key; ++it)
                if (!baseClaimed[*it] && fits(base[*it])) {
                    baseClaimed[*it] = true;
                    theirIds[t] = base[*it].Id;
                    theirsById.insert(theirIds[t], t);
                    return true;
                }
            return false;
        };
        // All exact matches are settled before any match by text alone; otherwise a moved note
        // could take the base note of an unchanged one with the same text.
        std::vector<int> unmatched;
        for (int t : withoutId)
            if (!claim(t, byContent, ContentHash(theirs[t]),
                       [&](const TNoteRecord& b) { return SameContent(b, theirs[t]); }))
                unmatched.push_back(t);
        for (int t : unmatched)
            claim(t, byText, theirs[t].Lines, [](const TNoteRecord&) { return true; });
    }

    NoteMerge result;
    // The merged note of each note of theirs, or none where it goes; then
    // the notes kept from this side alone, each after the one it follows here.
    std::vector<std::optional<TNoteRecord>> fromTheirs(theirs.size());
    for (int t = 0; t < int(theirs.size()); ++t) {
        TNoteRecord their = theirs[t];
        their.Id = theirIds[t];
        // Notes of base or mine without an id are filed under the empty id, so looking that up
        // could pair unrelated notes.
        const auto b = their.Id.isEmpty() ? baseById.cend() : baseById.constFind(their.Id);
        const auto m = their.Id.isEmpty() ? mineById.cend() : mineById.constFind(their.Id);
        const TNoteRecord* baseNote = b != baseById.cend() ? &base[*b] : nullptr;
        // A note deleted in mine and unchanged in theirs meets neither branch, so its entry stays
        // empty and the deletion stands.
        if (m != mineById.cend()) {
            bool conflict = false;
            fromTheirs[t] = MergeNote(baseNote, mine[*m], their, &conflict);
            if (conflict)
                result.Conflicts.push_back(their);
        } else if (!baseNote || !SameContent(*baseNote, their)) {
            // New there, or deleted here but changed there.
            fromTheirs[t] = std::move(their);
        }
    }

    // Buckets: the notes kept from this side alone that follow each note of
    // theirs (index + 1), or come first (0).
    std::vector<std::vector<int>> after(theirs.size() + 1);
    size_t bucket = 0;
    // bucket stays behind the last note that theirs also holds. With mine A, X, B and theirs B, A,
    // the new note X goes into bucket 2, after A, giving B, A, X.
    for (int m = 0; m < int(mine.size()); ++m) {
        const TNoteRecord& note = mine[m];
        if (const auto t = theirsById.constFind(note.Id); t != theirsById.cend()) {
            bucket = size_t(*t) + 1;
            continue;
        }
        const auto b = baseById.constFind(note.Id);
        // Deleted there: kept only when changed here.
        if (b != baseById.cend() && SameContent(base[*b], note))
            continue;
        after[bucket].push_back(m);
    }

    result.Notes.reserve(theirs.size() + mine.size());
    // Stays true only while the result matches theirs note for note, in content, order and change
    // time.
    bool same = after[0].empty();
    for (int m : after[0])
        result.Notes.push_back(mine[m]);
    for (int t = 0; t < int(theirs.size()); ++t) {
        if (fromTheirs[t]) {
            const TNoteRecord& note = *fromTheirs[t];
            // An id gained by a note that had none does not count as a difference; a repeated id
            // that matching replaced or emptied does.
            same = same && SameContent(note, theirs[t]) && note.ChangedAt == theirs[t].ChangedAt &&
                   (theirs[t].Id.isEmpty() || note.Id == theirs[t].Id);
            // note refers to the value moved from here, so the comparison has to come first.
            result.Notes.push_back(std::move(*fromTheirs[t]));
        } else {
            same = false;
        }
        same = same && after[size_t(t) + 1].empty();
        for (int m : after[size_t(t) + 1])
            result.Notes.push_back(mine[m]);
    }
    result.SameAsTheirs = same;
    return result;
}

// Each setting is merged on its own and no conflict is reported. With GridSize 10 in base and mine
// and 20 in theirs the result is 20; with 15 in mine it stays 15.
TSettingsRecord MergeSettings(const TSettingsRecord& base, const TSettingsRecord& mine,
                              const TSettingsRecord& theirs) {
    TSettingsRecord merged = mine;
    auto key = [&](auto TSettingsRecord::*field) {
        if (mine.*field == base.*field)
            merged.*field = theirs.*field;
    };
    key(&TSettingsRecord::HusenSpace);
    key(&TSettingsRecord::BorderWidth);
    key(&TSettingsRecord::EnableGrid);
    key(&TSettingsRecord::GridSize);
    key(&TSettingsRecord::AllWorkspaces);
    key(&TSettingsRecord::Lock);
    return merged;
}
