#include "notesfile.h"

std::shared_ptr<const TNotesFile> ReadNotesFile(const QString& fileName,
                                                const std::atomic<bool>* cancel) {
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    auto file = std::make_shared<TNotesFile>();
    file->FileName = fileName;
    file->Disk = ReadWholeFile(fileName);
    if (cancelled())
        return nullptr;
    if (file->Disk.outcome != FileRead::Outcome::Read)
        return file;
    file->Damage = DataFileDamage(file->Disk.bytes);
    if (cancelled())
        return nullptr;
    file->Stored = ReadNoteRecords(file->Disk.bytes, cancel);
    if (cancelled())
        return nullptr;
    // A section copied by hand keeps its text, under an id of its own; so
    // does a note of an older file without ids.
    for (TNoteRecord& note : file->Stored.Notes)
        if (note.Id.isEmpty())
            note.Id = NewNoteId();
    return file;
}
