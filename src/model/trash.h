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

#include "filestamp.h"
#include "trashrule.h"

#include <QByteArray>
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

    // The saving thread: reads the file, and writes it when this run's
    // changes are not all in it yet. Throws EFCreateError naming the file
    // when it cannot be read or written; the changes are then kept, and
    // stored by the next store.
    void Store();

private:
    struct Pending {
        quint64 order;
        TTrashChange change;
    };
    // The file holds `records` (stamp `stamp`) and the changes up to `upTo`.
    void Took(std::vector<TTrashRecord> records, const FileStamp& stamp, quint64 upTo);

    mutable std::mutex mutex_;
    QString fileName_;
    // The file as it was last read or written, and the changes it has yet to
    // get, in their order.
    std::vector<TTrashRecord> known_;
    FileStamp knownStamp_;
    std::vector<Pending> pending_;
    quint64 order_ = 0;
    qint64 lastDeletedAt_ = 0;
};
