#include "trashrule.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace {
// A fixed order of two records, for notes deleted at the same moment: by
// id, then by what they say. Both copies that sort the same notes sort them
// the same way, so that neither sees the other's file as a change.
bool Before(const TTrashRecord& a, const TTrashRecord& b) {
    if (a.DeletedAt != b.DeletedAt)
        return a.DeletedAt > b.DeletedAt;
    const QString textA = a.Note.Lines.join(u'\n');
    const QString textB = b.Note.Lines.join(u'\n');
    return std::tie(a.Note.Id, a.Note.ChangedAt, textA, a.Note.Left, a.Note.Top) <
           std::tie(b.Note.Id, b.Note.ChangedAt, textB, b.Note.Left, b.Note.Top);
}

// Of two versions of one note's deletion, the one to keep.
const TTrashRecord& Later(const TTrashRecord& a, const TTrashRecord& b) {
    if (a.DeletedAt != b.DeletedAt)
        return a.DeletedAt > b.DeletedAt ? a : b;
    return Before(b, a) ? b : a;
}

// A trash with an index of its notes by id, for adding and removing notes
// without a walk through all of them (thousands of notes removed at once by
// another computer come in as many changes).
struct Indexed {
    std::vector<TTrashRecord> trash;
    QHash<QString, size_t> byId;

    // Adds `entry`: a note of the same id stays only when deleted later.
    void Add(const TTrashRecord& entry) {
        if (entry.Note.Id.isEmpty()) {
            if (std::find(trash.begin(), trash.end(), entry) == trash.end())
                trash.push_back(entry);
            return;
        }
        const auto found = byId.constFind(entry.Note.Id);
        if (found != byId.constEnd()) {
            TTrashRecord& kept = trash[*found];
            kept = Later(kept, entry);
            return;
        }
        byId.insert(entry.Note.Id, trash.size());
        trash.push_back(entry);
    }
    // Takes out the note's deletion at `entry.DeletedAt` or before it.
    void BringBack(const TTrashRecord& entry) {
        if (entry.Note.Id.isEmpty()) {
            for (size_t i = 0; i < trash.size(); ++i)
                if (trash[i] == entry) {
                    gone.resize(trash.size(), false);
                    gone[i] = true;
                }
            return;
        }
        const auto found = byId.constFind(entry.Note.Id);
        if (found == byId.constEnd() || trash[*found].DeletedAt > entry.DeletedAt)
            return;
        // Marked, and dropped together at the end.
        gone.resize(trash.size(), false);
        gone[*found] = true;
        byId.erase(found);
    }
    std::vector<TTrashRecord> Take() {
        std::vector<TTrashRecord> kept;
        kept.reserve(trash.size());
        for (size_t i = 0; i < trash.size(); ++i)
            if (i >= gone.size() || !gone[i])
                kept.push_back(std::move(trash[i]));
        return kept;
    }

private:
    std::vector<bool> gone; // by index into trash, until Take
};
} // namespace

void SortTrash(std::vector<TTrashRecord>& trash) {
    std::sort(trash.begin(), trash.end(), Before);
}

std::vector<TTrashRecord> MergeTrash(const std::vector<TTrashRecord>& one,
                                     const std::vector<TTrashRecord>& other) {
    Indexed merged;
    merged.trash.reserve(one.size() + other.size());
    for (const TTrashRecord& entry : one)
        merged.Add(entry);
    for (const TTrashRecord& entry : other)
        merged.Add(entry);
    std::vector<TTrashRecord> result = merged.Take();
    SortTrash(result);
    return result;
}

std::vector<TTrashRecord> PruneTrash(std::vector<TTrashRecord> trash, qint64 now) {
    SortTrash(trash);
    // Unknown times (0) sort last: they go first when there are too many,
    // and are not taken for 30 days old.
    std::erase_if(trash, [now](const TTrashRecord& entry) {
        return entry.DeletedAt != 0 && entry.DeletedAt < now - TrashKeepMs;
    });
    if (trash.size() > size_t(TrashMaxNotes))
        trash.resize(size_t(TrashMaxNotes));
    return trash;
}

std::vector<TTrashRecord> ApplyTrashChanges(const std::vector<TTrashRecord>& trash,
                                            const std::vector<TTrashChange>& changes, qint64 now) {
    Indexed result;
    result.trash.reserve(trash.size() + changes.size());
    for (const TTrashRecord& entry : trash)
        result.Add(entry);
    for (const TTrashChange& change : changes) {
        if (change.BroughtBack)
            result.BringBack(change.Entry);
        else
            result.Add(change.Entry);
    }
    return PruneTrash(result.Take(), now);
}
