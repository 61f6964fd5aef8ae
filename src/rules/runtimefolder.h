#pragma once
// Where a running copy keeps its lock and the socket on which a later start
// finds it: a folder of this user's own on this machine, never the data folder.
//
// The data folder may be shared: a sync service copies its files between
// machines, a network home mounts it on several. A lock kept there would come
// from another machine, name a process that is not here and never go stale.
// The runtime folder is local (a tmpfs that the login session makes, or the
// machine's temporary folder), so nothing of another machine is ever in it.
//
// Only this user may make files in it, so that nobody else can put a lock or a
// socket there first:
// - $XDG_RUNTIME_DIR/wrenpad when $XDG_RUNTIME_DIR is an absolute path to a
//   folder of this user's that nobody else may enter (the login session makes
//   it so);
// - otherwise <temporary folder>/wrenpad-<user id>, which anyone could have
//   made first in a shared temporary folder: it is used only when it is a real
//   folder (not a symbolic link), owned by this user, that nobody else may
//   enter. A temporary folder on a network share (a TMPDIR in a network home)
//   is seen by other machines too: there the name ends in "-<host name>", so
//   that each machine still has its own.

#include <QString>

// What lstat says of a path.
struct FolderFacts {
    bool exists = false;
    bool symbolicLink = false;
    bool folder = false;
    unsigned owner = 0;
    unsigned mode = 0; // the permission bits (07777)
};

// Why a path with these facts is not a private folder of `user`, in words that
// follow the path in a message ("belongs to user 0", ...); empty when it is.
QString PrivateFolderProblem(const FolderFacts& facts, unsigned user);

// The runtime folder: $XDG_RUNTIME_DIR/wrenpad when `xdgRuntimeDir` (as set)
// is absolute and `xdgFacts` (its facts) pass PrivateFolderProblem; otherwise
// `tempFolder`/wrenpad-<user>, with "-<sharedBy>" after it when the temporary
// folder lies on a network share (`sharedBy` is then this machine's host
// name; empty for a folder of the machine's own).
QString ChooseRuntimeFolder(const QString& xdgRuntimeDir, const FolderFacts& xdgFacts,
                            const QString& tempFolder, unsigned user,
                            const QString& sharedBy = QString());

// The names of one data folder's lock and socket in the runtime folder, from
// its canonical path: "<16 hex digits of its SHA-256>.lock" and ".socket".
// Short, so that a socket path stays within its limit however deep the data
// folder lies.
QString LockFileNameFor(const QString& canonicalDataFolder);
// The 16 hexadecimal digits that name a data folder's files kept outside it
// (its lock and socket here, its rescue file in the state folder).
QString DataFolderKey(const QString& canonicalDataFolder);
QString SocketNameFor(const QString& canonicalDataFolder);
