#pragma once
// The data file as it was read at start, when it holds note sections that the
// run did not load (a gap in the numbering ends loading): the first save would
// drop them, so the file is kept once beside it, as "<data file>.bak", before
// that save replaces it. An older backup is replaced. (For notes that could
// not be shown, which are saved again, one is made only where none exists.)
// A data file that is not a notes file at all is kept the same way, under a
// name of its own (CopyName), whole.
//
// The saving thread and the save at exit both store it; it is stored once.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <mutex>

// A name under which a copy of a data file is kept beside it, that nothing
// (not even a link) has yet: "<data file>.<kind>-<yyyyMMdd>-<HHmmss>" after
// `at`, with "-2", "-3", ... after it when the name is taken. Kinds: "damaged"
// (no notes file, DataFileDamage), "unloaded" (sections that do not load).
QString CopyName(const QString& dataFileName, const QString& kind, const QDateTime& at);

class TDataBackup {
public:
    TDataBackup(QString fileName, QByteArray bytes);

    const QString& FileName() const { return fileName_; }
    // Stores the backup unless that is done. Throws EFCreateError naming the
    // backup when it cannot be stored; it is then still due, and the data
    // file must not be replaced.
    void WriteIfDue();

private:
    const QString fileName_;
    std::mutex mutex_;
    QByteArray bytes_; // released once stored
    bool due_ = true;
};
