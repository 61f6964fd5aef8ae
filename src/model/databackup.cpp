#include "databackup.h"

#include "atomicfile.h"

TDataBackup::TDataBackup(QString fileName, QByteArray bytes)
    : fileName_(std::move(fileName)), bytes_(std::move(bytes)) {}

void TDataBackup::WriteIfDue() {
    std::lock_guard lock(mutex_);
    if (!due_)
        return;
    // Never through a link: one that another user put at the backup's name
    // would lead the copy into a file of this user's elsewhere.
    ReplaceFileName(fileName_, bytes_);
    due_ = false;
    bytes_.clear();
}
