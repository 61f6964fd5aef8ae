#pragma once
// The deleted notes, kept beside the data file in "deleted.txt" so that
// Undelete finds them after the program ends and on another computer that
// shares the folder. The file has the data file's note sections ("0", "1",
// ..., the notes deleted last first), each with the key "deleted": when the
// note was deleted, in the form of its key "changed".
//
// The interface thread tells the trash what was deleted and brought back, and
// reads what it holds; the saving thread stores it with the other files. Each
// store reads the file again and applies this run's changes to what it finds
// there (trashrule.h), so that a trash written by another computer meanwhile
// is merged, never replaced.
//
// The changes are kept for the whole run (the last one of each note), and
// applied again at every store: a sync service that settles a clash by putting
// the other computer's older trash in place does not take this run's deletions
// out of it. A note deleted here that has come back (it is in the data file
// again, brought back on another computer) is not put back into the trash.

#include "filestamp.h"
#include "trashrule.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <mutex>
#include <vector>

// The trash file for a data file: "deleted.txt" in its folder.
QString TrashFileName(const QString& dataFileName);

// The content of a trash file holding these notes, in their order.
QByteArray TrashFileContent(const std::vector<TTrashRecord>& trash);
// The notes of a trash file, in its order.
std::vector<TTrashRecord> ReadTrashRecords(const QByteArray& bytes);

class TTrash {
public:
    // No file: the trash lives as long as the run (until Load names one).
    TTrash() = default;

    // At start, on the interface thread: reads the trash file. A file that
    // cannot be read, or is no notes file, is left as it is and is never
    // replaced; the message says why (empty when it was read).
    QString Load(const QString& fileName);
    QString FileName() const;

    // The interface thread: `note` was deleted now; with `keep` false it is
    // not kept (there is nothing in it to bring back). Returns the time of
    // deletion, later than any other deletion of this run.
    qint64 Deleted(const TNoteRecord& note, bool keep = true);
    // The note of this entry was brought back (or came back by another way).
    void BroughtBack(const TTrashRecord& entry);
    // What the trash holds now: the file as last read, with this run's
    // changes that it does not have yet; the notes deleted last first.
    std::vector<TTrashRecord> Entries() const;
    // The stamp of the file as last read or written here (any thread): a file
    // that still has it has not changed since.
    FileStamp KnownStamp() const;

    // Another version of the trash to join in at the next store (a sync
    // service's conflict copy of the file): its notes are added, each at its
    // later deletion, and nothing is taken out for it.
    void TakeIn(const QByteArray& bytes);

    // How many changes this run has made: one that moved needs a store.
    quint64 Changes() const;

    // The saving thread: reads the file, and writes it when this run's
    // changes are not all in it. `live`: the ids of the notes that the data
    // file holds now. Throws EFCreateError naming the file when it cannot be
    // read or written; the next store tries again.
    void Store(const QSet<QString>& live);

private:
    // The file holds `records` (its stamp `stamp`), and the versions taken in
    // that were `incoming`.
    void Took(std::vector<TTrashRecord> records, const FileStamp& stamp,
              const std::vector<TTrashRecord>& incoming);

    mutable std::mutex mutex_;
    QString fileName_;
    // The file as it was last read or written, and this run's changes, the
    // last of each note (by id), in their order.
    std::vector<TTrashRecord> known_;
    FileStamp knownStamp_;
    std::vector<TTrashChange> changes_;
    std::vector<TTrashRecord> incoming_; // taken in, not yet stored
    QHash<QString, size_t> changeOf_;
    quint64 changeCount_ = 0;
    void Change(const TTrashChange& change);
    qint64 lastDeletedAt_ = 0;
};
