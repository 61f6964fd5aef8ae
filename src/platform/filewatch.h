#pragma once
// Watching the program's files for changes made by other programs: a sync
// service replacing a file (a rename, which gives the name a new file), an
// editor rewriting one in place, a file removed.
//
// The folder and each file are watched through the kernel (inotify): nothing
// runs until something in the folder changes, so an idle program is never
// woken. After a change the watch waits until the folder has been still for
// StillMs, so that a file caught in the middle of a write is never read, and
// then says so once; the program compares the files' stamps (filestamp.h)
// with those it knows to find which changed. Its own writes wake it too, and
// look unchanged by that comparison.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QFileSystemWatcher;
class QTimer;

class TFileWatch : public QObject {
public:
    static constexpr int StillMs = 200;

    // `names`: file names in `folder`, present or not.
    TFileWatch(const QString& folder, const QStringList& names, QObject* parent = nullptr);
    ~TFileWatch() override;

    // Runs (through the application's dispatcher) once the folder is still
    // after a change of the folder or of one of the files.
    std::function<void()> OnStill;

private:
    void Touched();
    void WatchFiles();

    QString folder_;
    QStringList paths_;
    QFileSystemWatcher* watcher_;
    QTimer* still_;
};
