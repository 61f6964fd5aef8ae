#pragma once
// The data file as it was read at start, when it holds note sections that the
// run did not load (a gap in the numbering ends loading): the first save would
// drop them, so the file is kept once beside it, as "<data file>.bak", before
// that save replaces it. An older backup is replaced. (For notes that could
// not be shown, which are saved again, one is made only where none exists.)
//
// The saving thread and the save at exit both store it; it is stored once.

#include <QByteArray>
#include <QString>
#include <mutex>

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
