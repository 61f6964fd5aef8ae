#include "notemerge.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <optional>

const QString VersionOfKey = QStringLiteral("versionof");

namespace {

// A note's unknown keys by key (without regard to case), each with its lines'
// values in their order: two notes that hold the same keys in another order
// hold the same.
using KeyLines = QMap<QString, QStringList>;

KeyLines Grouped(const TNoteExtraKeys& keys) {
    KeyLines grouped;
    for (const auto& [key, value] : keys)
        grouped[key.toLower()].append(value);
    return grouped;
}

size_t ContentHash(const TNoteRecord& note) {
    return qHashMulti(0, note.Left, note.Top, note.Width, note.Height, note.Color, note.Alpha,
                      note.FontSize, note.FontName, note.FontStyle, note.Lines, note.AntiAlias);
}

// Everything a note says, as one text, for the id of a conflict's second note.
QString ContentText(const TNoteRecord& note) {
    QStringList parts{QString::number(note.Left),     QString::number(note.Top),
                      QString::number(note.Width),    QString::number(note.Height),
                      QString::number(note.Color),    QString::number(note.Alpha),
                      QString::number(note.FontSize), note.FontName,
                      note.Lines.join(QChar(0x1e)),   QString::number(int(note.AntiAlias))};
    // Only a styled font adds a part: a plain note's text, and with it the id
    // of its conflict's second note, is the same as before styles were kept,
    // on every computer whichever version it runs.
    if (note.FontStyle != 0)
        parts << QStringLiteral("style=") + QString::number(note.FontStyle);
    const KeyLines keys = Grouped(note.Extra);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value().join(QChar(0x1e));
    return parts.join(QChar(0x1f));
}

// One respect of a note: whether two versions agree in it, how it is copied
// from one version into another, and its value as text.
struct Respect {
    bool (*same)(const TNoteRecord&, const TNoteRecord&);
    void (*copy)(TNoteRecord& to, const TNoteRecord& from);
    QString (*text)(const TNoteRecord&);
};

const Respect kRespects[] = {
    {[](const TNoteRecord& a, const TNoteRecord& b) { return a.Left == b.Left && a.Top == b.Top; },
     [](TNoteRecord& to, const TNoteRecord& from) {
         to.Left = from.Left;
         to.Top = from.Top;
     },
     [](const TNoteRecord& n) { return QStringLiteral("%1,%2").arg(n.Left).arg(n.Top); }},
    {[](const TNoteRecord& a, const TNoteRecord& b) {
         return a.Width == b.Width && a.Height == b.Height;
     },
     [](TNoteRecord& to, const TNoteRecord& from) {
         to.Width = from.Width;
         to.Height = from.Height;
     },
     [](const TNoteRecord& n) { return QStringLiteral("%1x%2").arg(n.Width).arg(n.Height); }},
    {[](const TNoteRecord& a, const TNoteRecord& b) { return a.Color == b.Color; },
     [](TNoteRecord& to, const TNoteRecord& from) { to.Color = from.Color; },
     [](const TNoteRecord& n) { return QString::number(n.Color); }},
    {[](const TNoteRecord& a, const TNoteRecord& b) { return a.Alpha == b.Alpha; },
     [](TNoteRecord& to, const TNoteRecord& from) { to.Alpha = from.Alpha; },
     [](const TNoteRecord& n) { return QString::number(n.Alpha); }},
    // The font is one respect, its style with it: a face chosen on one side
    // and italic on the other come from one font dialog each, and mixing them
    // would give a font that neither side chose.
    {[](const TNoteRecord& a, const TNoteRecord& b) {
         return a.FontName == b.FontName && a.FontSize == b.FontSize && a.FontStyle == b.FontStyle;
     },
     [](TNoteRecord& to, const TNoteRecord& from) {
         to.FontName = from.FontName;
         to.FontSize = from.FontSize;
         to.FontStyle = from.FontStyle;
     },
     // A plain font reads as before styles were kept, so that copies of
     // either version break a tie alike.
     [](const TNoteRecord& n) {
         QString text = n.FontName + QString::number(n.FontSize);
         if (n.FontStyle != 0)
             text += QLatin1Char('/') + QString::number(n.FontStyle);
         return text;
     }},
    {[](const TNoteRecord& a, const TNoteRecord& b) { return a.Lines == b.Lines; },
     [](TNoteRecord& to, const TNoteRecord& from) { to.Lines = from.Lines; },
     [](const TNoteRecord& n) { return n.Lines.join(QChar(0x1e)); }},
    {[](const TNoteRecord& a, const TNoteRecord& b) { return a.AntiAlias == b.AntiAlias; },
     [](TNoteRecord& to, const TNoteRecord& from) { to.AntiAlias = from.AntiAlias; },
     [](const TNoteRecord& n) { return QString::number(int(n.AntiAlias)); }},
};

// Two versions of one note against their ancestor (none: every difference is
// changed on both sides). Each respect, and each unknown key (all the lines
// of a key together; a key that one side removed counts as changed there),
// changed on one side takes that side's; changed on both to different values
// is a conflict, which the version changed last wins (else the one whose
// conflicting values are the greater, so that every copy of the program, and a
// merge of the result again, chooses alike). `theirsWon` tells which won.
// Unknown keys come in the order of theirs, then those of mine alone.
TNoteRecord MergeNote(const TNoteRecord* base, const TNoteRecord& mine, const TNoteRecord& theirs,
                      bool* conflict, bool* theirsWon) {
    TNoteRecord merged = mine;
    std::vector<const Respect*> conflicting;
    for (const Respect& respect : kRespects) {
        if (respect.same(mine, theirs))
            continue;
        if (base && respect.same(mine, *base))
            respect.copy(merged, theirs);
        else if (!base || !respect.same(theirs, *base))
            conflicting.push_back(&respect);
    }

    const KeyLines m = Grouped(mine.Extra), t = Grouped(theirs.Extra);
    const KeyLines b = base ? Grouped(base->Extra) : KeyLines{};
    auto lines = [](const KeyLines& keys, const QString& key) {
        return keys.contains(key) ? std::optional(keys.value(key)) : std::nullopt;
    };
    QStringList keys;
    for (const TNoteExtraKeys* side : {&theirs.Extra, &mine.Extra, base ? &base->Extra : nullptr})
        if (side)
            for (const auto& entry : *side)
                if (!keys.contains(entry.first.toLower()))
                    keys << entry.first.toLower();
    // For each key: the side whose lines it takes.
    QHash<QString, const TNoteRecord*> from;
    QStringList conflictingKeys;
    for (const QString& key : keys) {
        const auto mv = lines(m, key), tv = lines(t, key), bv = lines(b, key);
        if (mv == tv || (base && mv == bv))
            from.insert(key, &theirs); // alike: spelled as the file spells it
        else if (base && tv == bv)
            from.insert(key, &mine);
        else
            conflictingKeys << key;
    }

    *conflict = !conflicting.empty() || !conflictingKeys.isEmpty();
    bool theirsWins = false;
    if (*conflict) {
        if (mine.ChangedAt != theirs.ChangedAt) {
            theirsWins = theirs.ChangedAt > mine.ChangedAt;
        } else {
            QStringList mineValues, theirValues;
            for (const Respect* respect : conflicting) {
                mineValues << respect->text(mine);
                theirValues << respect->text(theirs);
            }
            for (const QString& key : conflictingKeys) {
                mineValues << lines(m, key).value_or(QStringList()).join(QChar(0x1e));
                theirValues << lines(t, key).value_or(QStringList()).join(QChar(0x1e));
            }
            theirsWins = theirValues.join(QChar(0x1f)) > mineValues.join(QChar(0x1f));
        }
        if (theirsWins)
            for (const Respect* respect : conflicting)
                respect->copy(merged, theirs);
        for (const QString& key : conflictingKeys)
            from.insert(key, theirsWins ? &theirs : &mine);
    }
    *theirsWon = theirsWins;
    merged.Extra.clear();
    for (const QString& key : keys)
        for (const auto& entry : from.value(key)->Extra)
            if (entry.first.toLower() == key)
                merged.Extra.append(entry);

    // The time of last change says when, not what: the later one of the two.
    merged.ChangedAt = std::max(mine.ChangedAt, theirs.ChangedAt);
    merged.Rev = JoinRevisions(mine.Rev, theirs.Rev);
    return merged;
}

// The second note of a conflict: the version that the note did not keep, as
// a note of its own right of it.
TNoteRecord ConflictNote(const TNoteRecord& kept, const TNoteRecord& other) {
    TNoteRecord note = other;
    note.Id = ConflictNoteId(kept.Id, other);
    // Right of the note where the two would overlap, so that both can be read.
    const bool apart = other.Left >= kept.Left + kept.Width ||
                       kept.Left >= other.Left + other.Width ||
                       other.Top >= kept.Top + kept.Height || kept.Top >= other.Top + other.Height;
    if (!apart) {
        note.Left = kept.Left + kept.Width + 8;
        note.Top = kept.Top;
    }
    note.Extra.erase(std::remove_if(note.Extra.begin(), note.Extra.end(),
                                    [](const auto& entry) {
                                        return entry.first.compare(VersionOfKey,
                                                                   Qt::CaseInsensitive) == 0;
                                    }),
                     note.Extra.end());
    note.Extra.append({VersionOfKey, kept.Id});
    return note;
}

struct PairMerge {
    TNoteRecord note;
    std::optional<TNoteRecord> second; // a conflict's other version
};

class Merger {
public:
    explicit Merger(const TMergeSides& sides) : s_(sides) {}

    const TNoteRecord* Known(const QString& id, const TRevision& within) const {
        return s_.Ancestor ? s_.Ancestor(id, within) : nullptr;
    }

    // Whether this side knows a version under the revision of theirs: then
    // the revisions say which is newer. A note of a file without revisions
    // has none (it is the oldest version), which says something only when
    // that version is known here.
    bool Vouched(const TNoteRecord& theirs) const {
        const TNoteRecord* known = Known(theirs.Id, theirs.Rev);
        return (known && known->Rev == theirs.Rev) || !theirs.Rev.Empty();
    }
    // Whether theirs differs from the version known here under its
    // revision: a program without revisions changed it on top of that one.
    bool ChangedUnderItsRevision(const TNoteRecord& theirs) const {
        const TNoteRecord* known = Known(theirs.Id, theirs.Rev);
        return known && known->Rev == theirs.Rev && !SameContent(*known, theirs);
    }

    PairMerge Pair(const TNoteRecord& mine, const TNoteRecord& theirs,
                   const TNoteRecord* base) const {
        if (SameContent(mine, theirs)) {
            TNoteRecord note = mine;
            note.Extra = theirs.Extra;
            note.ChangedAt = std::max(mine.ChangedAt, theirs.ChangedAt);
            note.Rev = JoinRevisions(mine.Rev, theirs.Rev);
            return {note, std::nullopt};
        }
        const TNoteRecord* ancestor = base;
        if (Vouched(theirs)) {
            const TRevisionOrder order = CompareRevisions(mine.Rev, theirs.Rev);
            const TNoteRecord* found = nullptr;
            if (!ChangedUnderItsRevision(theirs)) {
                if (order == TRevisionOrder::Before)
                    return {theirs, std::nullopt};
                if (order != TRevisionOrder::Apart)
                    return {mine, std::nullopt};
                found = Known(mine.Id, MeetRevisions(mine.Rev, theirs.Rev));
            } else if (s_.TheirsIsCopy) {
                // A copy may be older or newer than the file: where it is
                // not known which, both versions stay.
                return Both(mine, theirs, nullptr);
            } else {
                // Changed there by a program without revisions, on top of
                // the version known here under that revision.
                found = Covers(mine.Rev, theirs.Rev)
                            ? Known(theirs.Id, theirs.Rev)
                            : Known(mine.Id, MeetRevisions(mine.Rev, theirs.Rev));
            }
            if (found)
                ancestor = found;
        }
        if (s_.TheirsIsCopy && ancestor == base)
            ancestor = nullptr;
        return Both(mine, theirs, ancestor);
    }

    // Both versions merged against their ancestor; a conflict's other
    // version as a second note.
    PairMerge Both(const TNoteRecord& mine, const TNoteRecord& theirs,
                   const TNoteRecord* ancestor) const {
        bool conflict = false, theirsWon = false;
        PairMerge result{MergeNote(ancestor, mine, theirs, &conflict, &theirsWon), std::nullopt};
        if (conflict) {
            result.second = ConflictNote(result.note, theirsWon ? mine : theirs);
            // Known to a file's writer only once it has seen both versions.
            result.second->Rev = JoinRevisions(mine.Rev, theirs.Rev);
        }
        // A version that is neither side's is a new one of this side's.
        if (!SameContent(result.note, mine) && !SameContent(result.note, theirs) && s_.Bump)
            result.note.Rev = s_.Bump(result.note.Rev);
        return result;
    }

    // A note that only theirs holds: whether it stays.
    bool TheirsOnlyStays(const TNoteRecord& theirs, const TNoteRecord* base) const {
        if (Vouched(theirs)) {
            if (!Covers(s_.MineSeen, theirs.Rev))
                return true; // new there, or changed there since it was deleted here
            // Seen here, and deleted here since: it stays deleted, unless a
            // program without revisions changed it there since.
            return ChangedUnderItsRevision(theirs);
        }
        if (base)
            return !SameContent(*base, theirs);
        return true;
    }

    // A note that only mine holds: whether it stays.
    bool MineOnlyStays(const TNoteRecord& mine, const TNoteRecord* base) const {
        if (s_.TheirsIsCopy)
            return true;
        if (s_.TheirsSeen && !mine.Rev.Empty())
            return !Covers(*s_.TheirsSeen, mine.Rev);
        // Deleted there: kept only when changed here.
        return !base || !SameContent(*base, mine);
    }

private:
    const TMergeSides& s_;
};

} // namespace

bool SameContent(const TNoteRecord& a, const TNoteRecord& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height &&
           a.Color == b.Color && a.Alpha == b.Alpha && a.FontSize == b.FontSize &&
           a.FontName == b.FontName && a.FontStyle == b.FontStyle && a.Lines == b.Lines &&
           a.AntiAlias == b.AntiAlias &&
           (a.Extra == b.Extra || Grouped(a.Extra) == Grouped(b.Extra));
}

QString ConflictNoteId(const QString& id, const TNoteRecord& other) {
    QByteArray text = id.toUtf8();
    text += '\n';
    text += ContentText(other).toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(16));
}

NoteMerge MergeNotes(const std::vector<TNoteRecord>& base, const std::vector<TNoteRecord>& mine,
                     const std::vector<TNoteRecord>& theirs) {
    TMergeSides sides;
    sides.Base = base;
    sides.Mine = mine;
    sides.Theirs = theirs;
    return MergeNotes(sides);
}

NoteMerge MergeNotes(const TMergeSides& sides) {
    const std::vector<TNoteRecord>& base = sides.Base;
    const std::vector<TNoteRecord>& mine = sides.Mine;
    const std::vector<TNoteRecord>& theirs = sides.Theirs;
    const Merger merger(sides);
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
        for (int b = int(base.size()) - 1; b >= 0; --b)
            if (!baseClaimed[b]) {
                byContent.insert(ContentHash(base[b]), b);
                byText.insert(base[b].Lines, b);
            }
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
        std::vector<int> unmatched;
        for (int t : withoutId)
            if (!claim(t, byContent, ContentHash(theirs[t]),
                       [&](const TNoteRecord& b) { return SameContent(b, theirs[t]); }))
                unmatched.push_back(t);
        for (int t : unmatched)
            claim(t, byText, theirs[t].Lines, [](const TNoteRecord&) { return true; });
    }

    NoteMerge result;
    // The merged note of each note of theirs, or none where it goes, and the
    // second note of a conflict; then the notes kept from this side alone,
    // each after the one it follows here.
    std::vector<std::optional<TNoteRecord>> fromTheirs(theirs.size());
    std::vector<std::optional<TNoteRecord>> seconds(theirs.size());
    for (int t = 0; t < int(theirs.size()); ++t) {
        TNoteRecord their = theirs[t];
        their.Id = theirIds[t];
        const auto b = their.Id.isEmpty() ? baseById.cend() : baseById.constFind(their.Id);
        const auto m = their.Id.isEmpty() ? mineById.cend() : mineById.constFind(their.Id);
        const TNoteRecord* baseNote = b != baseById.cend() ? &base[*b] : nullptr;
        if (m != mineById.cend()) {
            PairMerge pair = merger.Pair(mine[*m], their, baseNote);
            fromTheirs[t] = std::move(pair.note);
            // Made once: a second note that either side holds already is merged as a note.
            if (pair.second && !mineById.contains(pair.second->Id) &&
                !theirsById.contains(pair.second->Id)) {
                result.Conflicts.push_back(*pair.second);
                seconds[t] = std::move(pair.second);
            }
        } else if (merger.TheirsOnlyStays(their, baseNote)) {
            fromTheirs[t] = std::move(their);
        }
    }

    // Buckets: the notes kept from this side alone that follow each note of
    // theirs (index + 1), or come first (0).
    std::vector<std::vector<int>> after(theirs.size() + 1);
    size_t bucket = 0;
    for (int m = 0; m < int(mine.size()); ++m) {
        const TNoteRecord& note = mine[m];
        if (const auto t = theirsById.constFind(note.Id); t != theirsById.cend()) {
            bucket = size_t(*t) + 1;
            continue;
        }
        const auto b = baseById.constFind(note.Id);
        if (merger.MineOnlyStays(note, b != baseById.cend() ? &base[*b] : nullptr))
            after[bucket].push_back(m);
    }

    result.Notes.reserve(theirs.size() + mine.size() + result.Conflicts.size());
    bool same = after[0].empty();
    for (int m : after[0])
        result.Notes.push_back(mine[m]);
    for (int t = 0; t < int(theirs.size()); ++t) {
        if (fromTheirs[t]) {
            const TNoteRecord& note = *fromTheirs[t];
            same = same && SameContent(note, theirs[t]) && note.Extra == theirs[t].Extra &&
                   note.ChangedAt == theirs[t].ChangedAt &&
                   (theirs[t].Id.isEmpty() || note.Id == theirs[t].Id);
            result.Notes.push_back(std::move(*fromTheirs[t]));
        } else {
            same = false;
        }
        if (seconds[t]) {
            same = false;
            result.Notes.push_back(std::move(*seconds[t]));
        }
        same = same && after[size_t(t) + 1].empty();
        for (int m : after[size_t(t) + 1])
            result.Notes.push_back(mine[m]);
    }
    result.SameAsTheirs = same;
    return result;
}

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
    key(&TSettingsRecord::AlwaysOnTop);
    key(&TSettingsRecord::Lock);
    return merged;
}
