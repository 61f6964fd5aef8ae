#pragma once
// Replacing a file's whole content so that a crash, a kill or a full disk leaves
// either the complete old content or the complete new one, never a mixture.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "filestamp.h"

// The new content is written to a temporary file of a name no other write
// uses, "<target>.XXXXXX.tmp~" with six random letters or digits, in the
// target's folder so that the final rename stays on one file system. Whether
// `name` (without a folder) is one of those for the target named `targetName`.
bool IsAtomicWriteTemporaryName(const QString& targetName, const QString& name);

// Writes `bytes` to a temporary file, flushes it to disk, renames it over
// `fileName`, closes it and flushes the folder. A symbolic link that the user
// owns is followed: the file it leads to is replaced and the link stays (a
// user may link a file into another folder on purpose). A link of another
// user's is replaced as a name, never followed, and so is a named pipe; a
// folder, a socket or a device in the file's place is an error naming the
// file and what it is. An existing target keeps its permission bits; one the
// user cannot write to is not replaced. `written`, when given, receives the
// stamp of the new file. (A file of another user's that the user cannot write
// is replaced all the same, as a name: in a folder others can write, it stands
// where the user's file stood, and left in place it would stop every save.)
//
// The temporary file is made by this call (O_CREAT | O_EXCL | O_NOFOLLOW: no
// name that is taken, no link), and after the rename the name must hold that
// very file (device and inode of the open descriptor): in a folder that others
// can write, another user could put a file of theirs in the temporary file's
// place just before the rename. Then EFCreateError says that the save failed
// and is tried again; success is never reported.
//
// The first write of a target in a run also removes the temporary files that
// earlier runs left beside it when they were killed mid-write; never one that a
// live write holds (each write locks its own until it has been renamed), nor one
// made since this run began, nor one of another user's.
//
// Throws EFCreateError naming `fileName` when any step fails. A failure before
// the rename removes the temporary file and leaves the old file untouched. A
// failure after it (closing the new file, flushing the folder) leaves the new
// content in place under `fileName`, but not known to be safe on disk: the
// caller must not count it as stored, and should write it again.
void WriteFileAtomically(const QString& fileName, QByteArrayView bytes,
                         FileStamp* written = nullptr);

// As WriteFileAtomically, but any symbolic link in the way is replaced as a
// name, whoever owns it: for copies of the program's own (the backup of the
// data file), which have no reason to lead anywhere else.
void ReplaceFileName(const QString& fileName, QByteArrayView bytes, FileStamp* written = nullptr);

// As WriteFileAtomically, but for a name that must be new (a conflict copy):
// the new file takes the name only while nothing stands there
// (RENAME_NOREPLACE, or a hard link where the file system cannot rename so),
// and a name that is taken, by a file or a link of anyone's, stays as it is:
// EFCreateError naming the file ("File exists").
void WriteNewFile(const QString& fileName, QByteArrayView bytes, FileStamp* written = nullptr);

// Replacing a file that another program may replace at any moment too (a
// sync service, a second copy on another computer), so that no version is
// ever put aside unmerged. `expected` is the stamp of the file the caller
// merged its content with (exists false: it found no file).
//
// Where the file system can exchange two names atomically
// (renameat2 RENAME_EXCHANGE), the new file is exchanged into place and what
// it displaced is looked at: when that is not `expected`, its content is
// returned (otherFound) and the new file stays in place; the caller merges the
// other content and stores again, with `expected` = written. Where it cannot,
// the file is checked right before the rename: when it is not `expected`,
// nothing is replaced (stored false) and its content is returned.
//
// Where no file was found before (`expected.exists` false), the new file
// takes the name only while none is there (RENAME_NOREPLACE): a file that
// appeared meanwhile is returned (otherFound, stored false), not replaced.
// What the exchange displaced is removed once it has been read. Links, pipes
// and the temporary file are handled as WriteFileAtomically handles them.
//
// Throws EFCreateError naming `fileName` when a step fails, as
// WriteFileAtomically does.
struct ReplaceResult {
    bool stored = false;     // the new content stands under the name
    bool otherFound = false; // a file other than `expected` was found in the way
    QByteArray otherBytes;   // its content, when otherFound
    FileStamp otherStamp;    // and its stamp (what to expect once merged, when not stored)
    FileStamp written;       // the new file's stamp, when stored
};
ReplaceResult ReplaceFileIfUnchanged(const QString& fileName, QByteArrayView bytes,
                                     const FileStamp& expected);

namespace AtomicFileSeam {
// Benchmarks and tests: called on the writing thread just before each written
// file is flushed to disk, to stand in for a slow disk or to count the files
// written. nullptr (the default) turns it off. Set it while nothing is written.
void SetBeforeSync(void (*hook)());
// Tests: called after the rename, while the new file is still open, in place
// of nothing; a result other than 0 stands for the error number of a failed
// flush of the folder (a fault no real file system here can be made to show).
// nullptr (the default) turns it off.
void SetAfterRename(int (*hook)());
// Tests: with true, every rename with flags (exchange, no-replace) is refused
// with EINVAL, as on a file system that cannot do them (NFS).
void SetNoExchange(bool refused);
} // namespace AtomicFileSeam
