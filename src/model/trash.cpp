#include "trash.h"

#include "atomicfile.h"
#include "errors.h"
#include "inifile.h"
#include "notemenu.h"
#include "savestate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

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
        pending_.push_back(
            Pending{++order_, TTrashChange{TTrashRecord{note, lastDeletedAt_}, false}});
    return lastDeletedAt_;
}

void TTrash::BroughtBack(const TTrashRecord& entry) {
    std::lock_guard lock(mutex_);
    pending_.push_back(Pending{++order_, TTrashChange{entry, true}});
}

std::vector<TTrashRecord> TTrash::Entries() const {
    std::vector<TTrashRecord> known;
    std::vector<TTrashChange> changes;
    {
        std::lock_guard lock(mutex_);
        known = known_;
        changes.reserve(pending_.size());
        for (const Pending& each : pending_)
            changes.push_back(each.change);
    }
    return ApplyTrashChanges(known, changes, QDateTime::currentMSecsSinceEpoch());
}

FileStamp TTrash::KnownStamp() const {
    std::lock_guard lock(mutex_);
    return knownStamp_;
}

void TTrash::Took(std::vector<TTrashRecord> records, const FileStamp& stamp, quint64 upTo) {
    std::lock_guard lock(mutex_);
    known_ = std::move(records);
    knownStamp_ = stamp;
    std::erase_if(pending_, [upTo](const Pending& each) { return each.order <= upTo; });
}

void TTrash::Store() {
    QString fileName;
    std::vector<TTrashChange> changes;
    quint64 upTo = 0;
    FileStamp known;
    {
        std::lock_guard lock(mutex_);
        fileName = fileName_;
        for (const Pending& each : pending_)
            changes.push_back(each.change);
        upTo = order_;
        known = knownStamp_;
    }
    if (fileName.isEmpty())
        return;
    // Nothing to store, and nothing changed there: no need to read it.
    if (changes.empty() && StampOf(fileName) == known)
        return;

    // The notes of a version that a replace displaced (another computer's
    // trash put in place at the same moment): merged into the next round.
    std::vector<TTrashRecord> displaced;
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
        // Another computer's change read, nothing of this run's to add:
        // nothing is written (two copies never answer each other's writes).
        if (changes.empty() && displaced.empty()) {
            Took(PruneTrash(there, now), disk.stamp, upTo);
            return;
        }
        std::vector<TTrashRecord> result = ApplyTrashChanges(there, changes, now);
        const QByteArray bytes = TrashFileContent(result);
        if ((read && bytes == disk.bytes) || (!read && result.empty())) {
            Took(std::move(result), disk.stamp, upTo);
            return;
        }
        const ReplaceResult replaced = ReplaceFileIfUnchanged(fileName, bytes, disk.stamp);
        if (replaced.otherFound)
            displaced = MergeTrash(displaced, ReadTrashRecords(replaced.otherBytes));
        else if (replaced.stored) {
            Took(std::move(result), replaced.written, upTo);
            return;
        }
    }
    throw EFCreateError(QStringLiteral("The deleted notes cannot be kept in \"%1\": another "
                                       "program replaced it at each of %2 tries")
                            .arg(fileName)
                            .arg(Rounds));
}
