#pragma once
// The data file read and parsed as the start reads it, on any thread: the
// bytes, the notes of its sections (each with an id, the file's revisions
// kept), and what is wrong with it. Nothing here touches a window, so that a
// file of any size is read while the interface goes on answering.

#include "filestamp.h"
#include "savestate.h"

#include <QString>
#include <atomic>
#include <memory>

struct TNotesFile {
    QString FileName;
    FileRead Disk; // the outcome; the bytes when read
    // The notes of a file that was read, with their revisions; a note
    // without an id (or with an id a note before it used) has a new one.
    TStoredNotes Stored;
    // Why the bytes cannot be a notes file (DataFileDamage); empty when they can.
    QString Damage;
};

// Reads and parses `fileName`. Returns null when `cancel` was set meanwhile
// (the program is ending): nothing of the file is taken then.
std::shared_ptr<const TNotesFile> ReadNotesFile(const QString& fileName,
                                                const std::atomic<bool>* cancel = nullptr);
