#pragma once
// Replacing a file's whole content so that a crash, a kill or a full disk leaves
// either the complete old content or the complete new one, never a mixture.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The new content is written to a temporary file of a name no other write
// uses, "<target>.XXXXXX.tmp~" with six random letters or digits, in the
// target's folder so that the final rename stays on one file system. Whether
// `name` (without a folder) is one of those for the target named `targetName`.
bool IsAtomicWriteTemporaryName(const QString& targetName, const QString& name);

// Writes `bytes` to a temporary file, flushes it to disk, renames it over
// `fileName` and flushes the folder. A symbolic link to an existing file is
// followed: that file is replaced and the link stays. An existing target keeps its
// permission bits; one the user cannot write to is not replaced.
//
// The first write of a target in a run also removes the temporary files that
// earlier runs left beside it when they were killed mid-write; never one that a
// live write holds (each write locks its own), nor one made since this run began.
//
// Throws EFCreateError naming `fileName` when any step fails, after removing the
// temporary file; the old file is then untouched.
void WriteFileAtomically(const QString& fileName, QByteArrayView bytes);

namespace AtomicFileSeam {
// Benchmarks and tests: called on the writing thread just before each written
// file is flushed to disk, to stand in for a slow disk or to count the files
// written. nullptr (the default) turns it off. Set it while nothing is written.
void SetBeforeSync(void (*hook)());
} // namespace AtomicFileSeam
