#pragma once
// What the program does before its first window: reads the command line,
// finds (and if need be makes) the data folder, and either becomes the one
// copy running on that folder or hands its request to the copy that is.
// None of it needs a display.

#include "commandline.h"
#include "datafolder.h"
#include "singleinstance.h"

#include <QString>
#include <QStringList>
#include <memory>

// The running program's own path, found before any Qt application object exists.
QString ProgramPath(const char* argv0);

struct OpenedDataFolder {
    QString folder; // absolute, without a trailing slash
    DataFolderKind kind = DataFolderKind::Portable;
    QString defaultFolder; // the one chosen without --data-dir
    QString error;         // one line naming the folder and the reason; empty when usable
};

// The data folder by the rule of datafolder.h from the environment
// ($XDG_CONFIG_HOME, $HOME, the current folder), as it is: nothing is made.
DataFolderPlace FindDataFolder(const QString& executable, const QString& dataDir);

// Chooses the data folder by the rule of datafolder.h from the environment
// ($XDG_CONFIG_HOME, $HOME, the current folder) and makes it ready: a folder
// of an installed copy or one named by --data-dir is made when missing (mode
// 700) and must take a new file; a portable copy's folder is used as it is.
OpenedDataFolder OpenDataFolder(const QString& executable, const QString& dataDir);

struct StartPlan {
    bool run = false;   // false: end now with exitStatus
    int exitStatus = 0; // 0 also after handing the request to a running copy
    StartRequest request = StartRequest::Start;
    QString dataFolder;
    QString defaultDataFolder;           // the one the program would choose without --data-dir
    QStringList dataFolderArguments;     // {"--data-dir", folder} when one was given
    std::unique_ptr<TInstanceLock> lock; // held for the whole run when run is true
    // What the user is to be shown in a box once the program runs (a notes
    // folder that others can write, the first time with that mode).
    QString notice;
};

// Parses, chooses the folder, takes the lock or hands over; prints what the
// user should read (help, version, errors) to standard output or error.
// --quit only asks a running copy: with none it makes nothing (no data
// folder, no runtime folder, no lock) and says so.
StartPlan PlanStart(const QStringList& arguments, const QString& executable);

// The running copy takes the requests of later starts from here on (once its
// forms exist), until the message loop ends. Each runs from the message loop,
// after the answer has gone back: New opens the editor, which waits for the user.
void ListenForLaterStarts(TInstanceLock* lock);

// Carries out a start request in the running program, through the tray
// menu's actions (so errors reach the error box as from the menu).
void CarryOutStartRequest(StartRequest request);
