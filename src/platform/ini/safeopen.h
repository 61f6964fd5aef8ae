#pragma once
// Looking at and opening the files of a folder that other users or programs
// may write to (a team's shared folder, a folder a sync service fills).
//
// Whatever stands at a file's name there is outside input: another user may
// have put a symbolic link to one of this user's own files in its place, a
// named pipe that blocks whoever opens it, a folder. So:
// - a symbolic link is followed only when this user owns it (a user may link
//   data.txt into another folder on purpose); one of another user's is never
//   followed: it is a name like any other, replaced by a write;
// - a file is opened for reading only when it is a regular file, without
//   waiting (O_NONBLOCK), and what was opened is checked again (fstat), so that
//   a name changed between the look and the open is never read through.

#include "filestamp.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>

struct NameEntry {
    enum class Kind {
        Missing,
        RegularFile,
        Folder,
        NamedPipe,
        Socket,
        Device,
        OthersLink, // a symbolic link of another user, not followed
        Unknown,    // lstat failed: see error
    };
    Kind kind = Kind::Missing;
    // The name finally looked at: `fileName` itself, or where the user's own
    // symbolic links lead.
    QByteArray path;
    uid_t owner = 0;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0; // the whole st_mode
    int error = 0;   // for Unknown
};

// What stands at `fileName`, this user's own symbolic links followed (up to 40
// of them). Each link's owner is that of the very link read (lstat and
// readlink of one opened link, never of a path looked up earlier).
NameEntry LookAtName(const QString& fileName);

// What the entry is, in words that follow the file's name in a message: "is a
// folder", "is a named pipe (FIFO)", "is a symbolic link of another user (user
// 1001)", ...; empty for a regular file or a missing one.
QString NameEntryText(const NameEntry& entry);

// A file opened for reading: fd >= 0 only when outcome is Read, and then it is
// a regular file (fstat of the descriptor), described by `info`'s stamp. The
// caller closes it. Otherwise `reason` says why, naming what stands there for
// NotAFile ("is a named pipe (FIFO)").
struct OpenedFile {
    int fd = -1;
    FileRead::Outcome outcome = FileRead::Outcome::Missing;
    QString reason;
    FileStamp stamp;
};
OpenedFile OpenForReading(const QString& fileName);
