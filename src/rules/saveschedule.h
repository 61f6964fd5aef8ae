#pragma once
// When the notes are saved as the user goes. A change starts a short quiet
// period; the save comes once it has passed without a further change, so that
// a change is on the disk a moment later and a burst of changes is one write.
// A change still going on (each step of a drag) waits longer: the drag is
// saved once, when it ends, or a second after its last step should its end
// never be told. A burst that never pauses (a long drag) is still saved, at
// most five seconds after its first unsaved change. Nothing runs while nothing
// changes: the one timer is a single shot, started by a change.
//
// A failed save is reported once. Further failures that read the same stay
// quiet until a save succeeds; the next change tries again. A failure that
// comes while a report is up waits for it to close, and is dropped if a save
// has succeeded by then.
//
// The timer, the save and the report are given as functions, so that these
// rules run without windows, clock or disk.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class SaveSchedule {
public:
    static constexpr int QuietMs = 150;
    static constexpr int UnfinishedQuietMs = 1000;
    static constexpr int LongestWaitMs = 5000;

    struct Seams {
        // Starts the single shot after `delayMs`, replacing one that waits.
        std::function<void(int delayMs)> startTimer;
        std::function<void()> stopTimer;
        // Hands the current state to the writer, which tells Saved() later.
        std::function<void()> save;
        // Shows a failure; may run a nested event loop.
        std::function<void(const QString& message)> report;
    };

    explicit SaveSchedule(Seams seams);

    // A change that the files keep, at `nowMs` on a monotonic clock.
    void Changed(int64_t nowMs);
    // A step of a change that goes on (a drag); its end is a Changed.
    void Changing(int64_t nowMs);
    // The timer's shot.
    void TimerFired();
    // The writer's outcome of one save: what failed, nothing when all was stored.
    void Saved(const QStringList& failures);
    // The end of the run: the timer stops; nothing is saved or reported any more.
    void Stop();

    // A change waits for its save.
    bool Pending() const { return pending_; }

private:
    void Unsaved(int64_t nowMs, int quietMs);
    void ReportHeld();

    Seams seams_;
    bool pending_ = false;
    int64_t firstChangeMs_ = 0;
    bool stopped_ = false;
    QStringList reported_; // failures reported since the last save that succeeded
    QStringList held_;     // failures that came while a report was up
    bool reporting_ = false;
};
