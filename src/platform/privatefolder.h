#pragma once
// Folders for the user's own files.
//
// - The data folder: made when missing, each missing level with mode 700
//   (only the user may enter it), and tried by creating a file in it, so that
//   a folder the program could not save in is found at the start.
// - The runtime folder of this machine (runtimefolder.h): where the lock and
//   the hand-over socket live, checked with lstat so that a folder someone
//   else made first, or a symbolic link, is never used.

#include "runtimefolder.h"

#include <QString>

// This user's folder for what the program remembers between runs on this
// machine: $XDG_STATE_HOME/wrenpad when that is absolute, otherwise
// ~/.local/state/wrenpad.
QString StateFolder();

// Keeps `line` in the file `name` of the state folder, unless it is there
// already; true when it was not (so that something is told once). The folder is
// made with mode 700 and must be a private folder of this user's, the file is
// made 600. Where it cannot be kept, true: better told again than never.
bool RememberOnce(const QString& name, const QString& line);

// Empty when the folder is ready; otherwise why it cannot be used, such as
// "Permission denied" or "it is a file, not a folder".
QString PrepareFolder(const QString& folder);

// What lstat says of `path` (exists false when it says nothing).
FolderFacts LookAtFolder(const QString& path);

// Whether `path` lies on a file system that other machines may share (NFS,
// SMB, FUSE such as sshfs, ...).
bool OnNetworkShare(const QString& path);

struct RuntimeFolder {
    QString path;        // chosen by ChooseRuntimeFolder from the environment
    bool exists = false; // false only when it was not to be made
    QString problem;     // why it must not be used, to follow the path; empty when usable
    // When the temporary folder's name was taken and the fallback
    // (FallbackRuntimeFolder) is `path`: that name, and what is wrong with it.
    QString passedOver;
    QString passedOverProblem;
};

// Chooses this user's runtime folder and, when `make` is true, makes it with
// mode 700 if it is missing (the fallback with each missing level of its path
// 700 too). A later start that only asks a running copy to do something
// (--quit) makes nothing: it passes false, and a missing folder means that no
// copy runs.
RuntimeFolder OpenRuntimeFolder(bool make);
