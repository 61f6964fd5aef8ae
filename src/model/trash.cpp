#include "trash.h"

#include "atomicfile.h"
#include "errors.h"
#include "inifile.h"
#include "notemenu.h"
#include "savestate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString DeletedKey = QStringLiteral("deleted");

// Why the trash file cannot be read and so is never replaced; empty when it
// can be read (or is not there).
QString Unusable(const QString& fileName, const FileRead& disk) {
    switch (disk.outcome) {
    case FileRead::Outcome::Read: {
        const QString damage = DataFileDamage(disk.bytes);
        if (damage.isEmpty())
            return {};
        return QStringLiteral("The deleted notes cannot be kept in \"%1\": it %2, and it is left "
                              "as it is")
            .arg(fileName, damage);
    }
    case FileRead::Outcome::Missing:
        return {};
    case FileRead::Outcome::NotAFile:
        return QStringLiteral("The deleted notes cannot be kept in \"%1\": something other than "
                              "a file stands there, and it is left as it is")
            .arg(fileName);
    case FileRead::Outcome::Unreadable:
        break;
    }
    return QStringLiteral("The deleted notes cannot be kept in \"%1\": it cannot be read (%2), "
                          "and a file that cannot be read is never replaced")
        .arg(fileName, disk.reason);
}
} // namespace

QString TrashFileName(const QString& dataFileName) {
    return QFileInfo(dataFileName).dir().filePath(QStringLiteral("deleted.txt"));
}

QByteArray TrashFileContent(const std::vector<TTrashRecord>& trash) {
    TIniFile ini(QString(), TIniFile::Mode::Fresh);
    for (size_t n = 0; n < trash.size(); ++n) {
        const QString section = QString::number(n);
        WriteNoteRecord(ini, section, trash[n].Note);
        if (trash[n].DeletedAt > 0)
            ini.WriteString(section, DeletedKey, ChangeTimeText(trash[n].DeletedAt));
    }
    return ini.Content();
}

std::vector<TTrashRecord> ReadTrashRecords(const QByteArray& bytes) {
    std::vector<TTrashRecord> trash;
    for (TNoteRecord& note : ReadNoteRecords(bytes).Notes) {
        TTrashRecord entry;
        // The time of deletion is the trash's, not the note's: it is not
        // kept among the note's other keys.
        for (qsizetype i = 0; i < note.Extra.size();) {
            if (note.Extra[i].first.compare(DeletedKey, Qt::CaseInsensitive) == 0) {
                entry.DeletedAt = ChangeTimeFromText(note.Extra[i].second);
                note.Extra.removeAt(i);
            } else {
                ++i;
            }
        }
        entry.Note = std::move(note);
        trash.push_back(std::move(entry));
    }
    return trash;
}

QString TTrash::Load(const QString& fileName) {
    const FileRead disk = ReadWholeFile(fileName);
    const QString problem = Unusable(fileName, disk);
    std::lock_guard lock(mutex_);
    fileName_ = fileName;
    knownStamp_ = disk.stamp;
    known_.clear();
    if (problem.isEmpty() && disk.outcome == FileRead::Outcome::Read)
        known_ = PruneTrash(ReadTrashRecords(disk.bytes), QDateTime::currentMSecsSinceEpoch());
    return problem;
}

QString TTrash::FileName() const {
    std::lock_guard lock(mutex_);
    return fileName_;
}

qint64 TTrash::Deleted(const TNoteRecord& note, bool keep) {
    std::lock_guard lock(mutex_);
    // Undelete takes the note deleted last: two deletions within one
    // millisecond keep their order.
    lastDeletedAt_ = std::max(QDateTime::currentMSecsSinceEpoch(), lastDeletedAt_ + 1);
    if (keep)
        Change(TTrashChange{TTrashRecord{note, lastDeletedAt_}, false});
    return lastDeletedAt_;
}

void TTrash::BroughtBack(const TTrashRecord& entry) {
    std::lock_guard lock(mutex_);
    Change(TTrashChange{entry, true});
}

// Under the lock. Of a note's changes the last one says all: a deletion
// after a return adds the later deletion, which a merge keeps over the
// earlier one; a return after a deletion takes out that deletion and every
// earlier one.
void TTrash::Change(const TTrashChange& change) {
    ++changeCount_;
    const QString& id = change.Entry.Note.Id;
    if (!id.isEmpty()) {
        if (const auto found = changeOf_.constFind(id); found != changeOf_.constEnd()) {
            changes_[*found] = change;
            return;
        }
        changeOf_.insert(id, changes_.size());
    }
    changes_.push_back(change);
}

void TTrash::TakeIn(const QByteArray& bytes) {
    if (!DataFileDamage(bytes).isEmpty())
        return;
    std::vector<TTrashRecord> records = ReadTrashRecords(bytes);
    std::lock_guard lock(mutex_);
    incoming_ = MergeTrash(incoming_, records);
    ++changeCount_;
}

quint64 TTrash::Changes() const {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

std::vector<TTrashRecord> TTrash::Entries() const {
    std::vector<TTrashRecord> known;
    std::vector<TTrashChange> changes;
    {
        std::lock_guard lock(mutex_);
        known = incoming_.empty() ? known_ : MergeTrash(known_, incoming_);
        changes = changes_;
    }
    return ApplyTrashChanges(known, changes, QDateTime::currentMSecsSinceEpoch());
}

FileStamp TTrash::KnownStamp() const {
    std::lock_guard lock(mutex_);
    return knownStamp_;
}

void TTrash::Took(std::vector<TTrashRecord> records, const FileStamp& stamp,
                  const std::vector<TTrashRecord>& incoming) {
    std::lock_guard lock(mutex_);
    known_ = std::move(records);
    knownStamp_ = stamp;
    // What was taken in is in the file now; what came in since waits.
    std::erase_if(incoming_, [&incoming](const TTrashRecord& entry) {
        return std::find(incoming.begin(), incoming.end(), entry) != incoming.end();
    });
}

void TTrash::Store(const QSet<QString>& live) {
    QString fileName;
    std::vector<TTrashChange> changes;
    FileStamp known;
    std::vector<TTrashRecord> knownRecords;
    std::vector<TTrashRecord> incoming;
    {
        std::lock_guard lock(mutex_);
        fileName = fileName_;
        changes = changes_;
        known = knownStamp_;
        knownRecords = known_;
        incoming = incoming_;
    }
    if (fileName.isEmpty())
        return;
    // A note deleted here that is back in the data file came back elsewhere:
    // its deletion is not asserted again.
    std::erase_if(changes, [&live](const TTrashChange& change) {
        return !change.BroughtBack && live.contains(change.Entry.Note.Id);
    });
    // Nothing changed there, and the file has every change: nothing to do.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    if (incoming.empty() && StampOf(fileName) == known &&
        ApplyTrashChanges(knownRecords, changes, start) == PruneTrash(knownRecords, start))
        return;

    // The notes of a version that a replace displaced (another computer's
    // trash put in place at the same moment), and of versions taken in:
    // merged into the file.
    std::vector<TTrashRecord> displaced = incoming;
    constexpr int Rounds = 5;
    for (int round = 0; round < Rounds; ++round) {
        const FileRead disk = ReadWholeFile(fileName);
        if (const QString problem = Unusable(fileName, disk); !problem.isEmpty()) {
            {
                // Looked at again once it changes.
                std::lock_guard lock(mutex_);
                knownStamp_ = disk.stamp;
            }
            throw EFCreateError(problem);
        }
        const bool read = disk.outcome == FileRead::Outcome::Read;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const std::vector<TTrashRecord> there = MergeTrash(
            read ? ReadTrashRecords(disk.bytes) : std::vector<TTrashRecord>{}, displaced);
        std::vector<TTrashRecord> result = ApplyTrashChanges(there, changes, now);
        // The file may hold more than it keeps (notes older than 30 days): it
        // is written only when a change of this run is not in it, so that two
        // copies never answer each other's writes.
        if (displaced.empty() && result == PruneTrash(there, now)) {
            Took(std::move(result), disk.stamp, incoming);
            return;
        }
        const QByteArray bytes = TrashFileContent(result);
        const ReplaceResult replaced = ReplaceFileIfUnchanged(fileName, bytes, disk.stamp);
        if (replaced.otherFound)
            displaced = MergeTrash(displaced, ReadTrashRecords(replaced.otherBytes));
        else if (replaced.stored) {
            Took(std::move(result), replaced.written, incoming);
            return;
        }
    }
    throw EFCreateError(QStringLiteral("The deleted notes cannot be kept in \"%1\": another "
                                       "program replaced it at each of %2 tries")
                            .arg(fileName)
                            .arg(Rounds));
}
