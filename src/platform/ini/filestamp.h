#pragma once
// What a file on disk is at one moment (which file, how long, when last
// changed), and reading one whole, telling a missing file from one that
// cannot be read. Another program may replace or rewrite the program's files
// at any time: the stamp tells a file that changed from one that did not
// without reading it, and a read never mistakes a failure for an empty file.

#include <QByteArray>
#include <QString>
#include <cstdint>

struct stat;

struct FileStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0; // content
    int64_t changedNs = 0;  // content or attributes (permissions, a rename)

    bool operator==(const FileStamp&) const = default;
};

// The stamp of what stat() or fstat() told of a file.
FileStamp FileStampOf(const struct stat& info);
// Reads an open file from where it stands to its end into `bytes` (appended);
// returns 0, or the error number of a failed read.
int ReadToEnd(int fd, QByteArray& bytes);
// The stamp of the file a name leads to now (a symbolic link of the user's own
// is followed, another user's is not: see safeopen.h); one that does not
// exist, or is not a regular file, has exists false.
FileStamp StampOf(const QString& fileName);

struct FileRead {
    enum class Outcome {
        Read,
        Missing,    // no file of that name
        NotAFile,   // a folder or another kind of entry stands in its place
        Unreadable, // there, but it cannot be read: see reason
    };
    Outcome outcome = Outcome::Missing;
    QByteArray bytes;
    // Unreadable: the system's words; NotAFile: what stands there, to follow
    // the file's name ("is a named pipe (FIFO), not a file").
    QString reason;
    FileStamp stamp;
};

// Reads the whole file, opened as OpenForReading (safeopen.h) opens it. A file that changes while
// it is read (another program writes it) is read again, a few times; then the last read counts.
FileRead ReadWholeFile(const QString& fileName);
