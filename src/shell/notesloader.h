#pragma once
// Reads and parses the data file on a thread of its own (notesfile.h), so
// that the interface answers from the first moment whatever the file's size;
// the outcome is handed to the interface thread. Destroying the loader
// cancels a read still going and waits for its thread, which stops at the
// next note.

#include "notesfile.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// With WRENPAD_LOAD_TIMES set, says on stderr how long a step of the start
// (or of the exit) took, for the benchmarks.
void TraceStart(const char* what, qint64 ms);

class TNotesLoader {
public:
    using Done = std::function<void(std::shared_ptr<const TNotesFile>)>;
    using Prepare = std::function<void(const TNotesFile&)>;
    // Starts reading at once. `prepare` runs on the loader's thread with the
    // file read (unless the read was cancelled): work on it that needs no
    // window (the saves' base). `done` then runs on the interface thread
    // (the thread that made the loader) with the file, unless the loader is
    // gone or Wait() took the file first.
    TNotesLoader(const QString& fileName, Prepare prepare, Done done);
    ~TNotesLoader();
    TNotesLoader(const TNotesLoader&) = delete;
    TNotesLoader& operator=(const TNotesLoader&) = delete;

    // Waits for the file here (a test, or an exit that must write what was
    // changed before it was read), prepared; `done` is not called then.
    std::shared_ptr<const TNotesFile> Wait();

private:
    struct Shared {
        std::atomic<bool> cancel{false};
        std::shared_ptr<const TNotesFile> file;
    };
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QObject> receiver_; // on the interface thread
    Done done_;
    std::thread thread_;
};
