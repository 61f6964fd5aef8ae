#include "notesfile.h"

#include "inifile.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

std::shared_ptr<const TNotesFile> ReadNotesFile(const QString& fileName,
                                                const std::atomic<bool>* cancel,
                                                std::unique_ptr<const TIniFile>* parse) {
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    // WRENPAD_LOAD_TIMES set: where the time of the read goes, for the benchmarks.
    const bool trace = std::getenv("WRENPAD_LOAD_TIMES") != nullptr;
    QElapsedTimer clock;
    clock.start();
    auto step = [&](const char* what) {
        if (trace)
            std::fprintf(stderr, "wrenpad: load: %s %lld ms\n", what, clock.restart());
    };
    auto file = std::make_shared<TNotesFile>();
    file->FileName = fileName;
    file->Disk = ReadWholeFile(fileName);
    step("read");
    if (cancelled())
        return nullptr;
    if (file->Disk.outcome == FileRead::Outcome::Unreadable)
        file->Base.FileState = TDataFileBase::State::Unreadable;
    if (file->Disk.outcome != FileRead::Outcome::Read)
        return file;
    // Parsed once, for both.
    auto ini = std::make_unique<const TIniFile>(QString(), file->Disk.bytes);
    step("parsed");
    if (cancelled())
        return nullptr;
    file->Damage = DataFileDamage(file->Disk.bytes, *ini);
    auto stored = std::make_shared<TStoredNotes>(ReadNoteRecords(*ini, cancel));
    step("read the notes");
    if (cancelled())
        return nullptr;
    if (parse)
        *parse = std::move(ini);
    // A section copied by hand keeps its text, under an id of its own; so
    // does a note of an older file without ids.
    for (TNoteRecord& note : stored->Notes)
        if (note.Id.isEmpty())
            note.Id = NewNoteId();
    file->Base = TDataFileBase{TDataFileBase::State::Read, file->Disk.bytes,
                               WithoutRevisions(stored->Notes), file->Disk.stamp, stored};
    file->Stored = std::move(stored);
    step("based");
    return file;
}
