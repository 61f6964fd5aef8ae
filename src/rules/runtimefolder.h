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
//   that each machine still has its own;
// - when that name is taken (another user made it first, or it is a link, a
//   file, a folder open to others), a folder in this user's own cache folder
//   that nobody else can take: $XDG_CACHE_HOME/wrenpad/run-<host name>, or
//   ~/.cache/wrenpad/run-<host name>. The host name is in it because a home
//   may be shared by machines (a network home). Every later start that finds
//   the temporary folder's name taken looks there too, so it still finds the
//   running copy: one copy per data folder per machine.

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

// The runtime folder used when the one in the temporary folder is taken:
// `xdgCacheHome`/wrenpad/run-<host> when `xdgCacheHome` (as set) is absolute,
// otherwise `home`/.cache/wrenpad/run-<host>.
QString FallbackRuntimeFolder(const QString& xdgCacheHome, const QString& home,
                              const QString& host);

// The names of one data folder's lock and socket in the runtime folder, from
// its canonical path: "<16 hex digits of its SHA-256>.lock" and ".socket".
// Short, so that a socket path stays within its limit however deep the data
// folder lies.
QString LockFileNameFor(const QString& canonicalDataFolder);
// The 16 hexadecimal digits that name a data folder's files kept outside it
// (its lock and socket here, its rescue file in the state folder).
QString DataFolderKey(const QString& canonicalDataFolder);
QString SocketNameFor(const QString& canonicalDataFolder);
