#include "trashrule.h"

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

// Adds `entry`: a note of the same id stays only when deleted later.
void Add(std::vector<TTrashRecord>& trash, const TTrashRecord& entry) {
    if (entry.Note.Id.isEmpty()) {
        if (std::find(trash.begin(), trash.end(), entry) == trash.end())
            trash.push_back(entry);
        return;
    }
    for (TTrashRecord& kept : trash)
        if (kept.Note.Id == entry.Note.Id) {
            kept = Later(kept, entry);
            return;
        }
    trash.push_back(entry);
}
} // namespace

void SortTrash(std::vector<TTrashRecord>& trash) {
    std::sort(trash.begin(), trash.end(), Before);
}

std::vector<TTrashRecord> MergeTrash(const std::vector<TTrashRecord>& one,
                                     const std::vector<TTrashRecord>& other) {
    std::vector<TTrashRecord> merged;
    merged.reserve(one.size() + other.size());
    for (const TTrashRecord& entry : one)
        Add(merged, entry);
    for (const TTrashRecord& entry : other)
        Add(merged, entry);
    SortTrash(merged);
    return merged;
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
    std::vector<TTrashRecord> result = MergeTrash(trash, {});
    for (const TTrashChange& change : changes) {
        const TTrashRecord& entry = change.Entry;
        if (!change.BroughtBack) {
            Add(result, entry);
        } else if (entry.Note.Id.isEmpty()) {
            std::erase(result, entry);
        } else {
            std::erase_if(result, [&entry](const TTrashRecord& kept) {
                return kept.Note.Id == entry.Note.Id && kept.DeletedAt <= entry.DeletedAt;
            });
        }
    }
    return PruneTrash(std::move(result), now);
}
