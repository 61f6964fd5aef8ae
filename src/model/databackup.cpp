#include "databackup.h"

#include "atomicfile.h"

#include <QFileInfo>

QString CopyName(const QString& dataFileName, const QString& kind, const QDateTime& at) {
    const QString stem = dataFileName + QLatin1Char('.') + kind + QLatin1Char('-') +
                         at.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stem + QStringLiteral("-%1").arg(n);
    return name;
}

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
