#pragma once
// Replacing a file's whole content so that a crash, a kill or a full disk leaves
// either the complete old content or the complete new one, never a mixture.

#include <QByteArrayView>
#include <QString>

// The temporary file the new content is written to before it takes the
// target's place: "<target>.tmp~", in the same folder so that the final rename
// stays on one file system. One left behind by a crash is never read as data;
// the next write replaces it.
QString AtomicWriteTemporaryName(const QString& target);

// Writes `bytes` to the temporary file, flushes it to disk, renames it over
// `fileName` and flushes the folder. A symbolic link to an existing file is
// followed: that file is replaced and the link stays. An existing target keeps its
// permission bits; one the user cannot write to is not replaced.
//
// Throws EFCreateError naming `fileName` when any step fails, after removing the
// temporary file; the old file is then untouched.
void WriteFileAtomically(const QString& fileName, QByteArrayView bytes);
