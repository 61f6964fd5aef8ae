#pragma once
// A notes folder that other users can write in (its group or everyone has the
// write bit: a team's shared folder, one a sync service fills for several
// users). They can add files to it, and, without the sticky bit, replace or
// remove the user's own. The program works in it all the same (it never
// follows their links nor waits on their pipes), but the user is told, once,
// in plain words.

#include <QString>

// What the user is told of `folder` with permission bits `mode` (07777);
// empty when only its owner may write in it. `privateGroup`: the folder's
// group is its owner's own (a user private group, as Debian and Ubuntu make
// for each user, whose umask 002 makes new folders group-writable), with
// nobody else in it: its write bit lets nobody else in.
QString WritableFolderWarning(const QString& folder, unsigned mode, bool privateGroup = false);

// The line that remembers that the user was told of this folder with this
// mode ("<mode in octal> <folder>"): a new mode is told again.
QString WritableFolderNoticeLine(const QString& folder, unsigned mode);
