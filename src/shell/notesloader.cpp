#include "notesloader.h"

#include "inifile.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <cstdio>
#include <malloc.h>

namespace {
// The traces' clock: since the loader was made, as the start's loading began.
QElapsedTimer& SinceStart() {
    static QElapsedTimer clock;
    return clock;
}
} // namespace

void TraceStart(const char* what, qint64 ms) {
    static const bool on = qEnvironmentVariableIsSet("WRENPAD_LOAD_TIMES");
    if (on)
        std::fprintf(stderr, "wrenpad: load: %s %lld ms (%lld ms since the load began)\n", what, ms,
                     SinceStart().elapsed());
}

TNotesLoader::TNotesLoader(const QString& fileName, Prepare prepare, Done done)
    : shared_(std::make_shared<Shared>()), receiver_(std::make_unique<QObject>()),
      done_(std::move(done)) {
    SinceStart().start();
    QObject* receiver = receiver_.get();
    thread_ =
        std::thread([this, shared = shared_, fileName, receiver, prepare = std::move(prepare)] {
            std::unique_ptr<const TIniFile> parse;
            std::shared_ptr<const TNotesFile> file =
                ReadNotesFile(fileName, &shared->cancel, &parse);
            if (!file || shared->cancel.load())
                return;
            if (prepare)
                prepare(*file);
            // Once prepared: Wait() gives it so.
            shared->file = std::move(file);
            // Queued to the receiver: it goes with the loader, and a call still
            // queued then never runs.
            QMetaObject::invokeMethod(
                receiver,
                [this] {
                    if (done_ && shared_->file)
                        done_(shared_->file);
                },
                Qt::QueuedConnection);
            // Let go of here, while the interface makes the notes, and the
            // memory that the parse of a large file took (hundreds of
            // megabytes) handed back to the system.
            QElapsedTimer clock;
            clock.start();
            parse.reset();
            malloc_trim(0);
            TraceStart("parse let go", clock.elapsed());
        });
}

TNotesLoader::~TNotesLoader() {
    shared_->cancel.store(true);
    if (thread_.joinable())
        thread_.join();
    // The queued call goes with its receiver.
    receiver_.reset();
}

std::shared_ptr<const TNotesFile> TNotesLoader::Wait() {
    if (thread_.joinable())
        thread_.join();
    done_ = nullptr;
    return shared_->file;
}
