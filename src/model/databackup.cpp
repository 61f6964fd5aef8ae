/*
 * Writes the held bytes to their file once, under a lock; a throw leaves them due.
 */
#include "databackup.h"

#include "atomicfile.h"

TDataBackup::TDataBackup(QString fileName, QByteArray bytes)
    : fileName_(std::move(fileName)), bytes_(std::move(bytes)) {}

void TDataBackup::WriteIfDue() {
    std::lock_guard lock(mutex_);
    if (!due_)
        return;
    WriteFileAtomically(fileName_, bytes_);
    due_ = false;
    bytes_.clear();
}
