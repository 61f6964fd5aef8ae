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
    // Never null. Shared with Base (which must not hold the file itself:
    // the file holds Base).
    std::shared_ptr<const TStoredNotes> Stored = std::make_shared<const TStoredNotes>();
    // Why the bytes cannot be a notes file (DataFileDamage); empty when they can.
    QString Damage;
    // The base of the saves' first merge: the file as read, its notes as the
    // windows give them (without revisions), Stored with them.
    TDataFileBase Base;
};

class TIniFile;

// Reads and parses `fileName`. Returns null when `cancel` was set meanwhile
// (the program is ending): nothing of the file is taken then. With `parse`
// given, the parsed file is handed out there, for the caller to let go once
// the notes are on their way (letting go of a large one takes a while).
std::shared_ptr<const TNotesFile> ReadNotesFile(const QString& fileName,
                                                const std::atomic<bool>* cancel = nullptr,
                                                std::unique_ptr<const TIniFile>* parse = nullptr);
