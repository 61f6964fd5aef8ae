#include "filewatch.h"

#include "application.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

TFileWatch::TFileWatch(const QString& folder, const QStringList& names, QObject* parent)
    : QObject(parent), folder_(QDir(folder).absolutePath()), watcher_(new QFileSystemWatcher(this)),
      still_(new QTimer(this)) {
    for (const QString& name : names)
        paths_ << QDir(folder_).filePath(name);
    still_->setSingleShot(true);
    still_->setInterval(StillMs);
    connect(still_, &QTimer::timeout, this, [this] {
        if (OnStill)
            Application->Dispatch(OnStill);
    });
    // A file replaced by a rename is a new file under the old name: the
    // folder's watch sees the rename, and the new file is watched from then.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Touched(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Touched(); });
    watcher_->addPath(folder_);
    WatchFiles();
}

TFileWatch::~TFileWatch() = default;

void TFileWatch::Touched() {
    WatchFiles();
    // Each change starts the still time afresh.
    still_->start();
}

void TFileWatch::WatchFiles() {
    const QStringList watched = watcher_->files();
    for (const QString& path : paths_)
        if (!watched.contains(path) && QFileInfo(path).isFile())
            watcher_->addPath(path);
}
