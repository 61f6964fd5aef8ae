#pragma once
// Saving as the user goes. Every change that the files keep reaches Changed()
// (through HusenList->Changed()); the schedule decides when the save is due
// (saveschedule.h); the state is then taken here, on the interface thread, as
// plain values, and stored on the saving thread (savequeue.h), so that the
// interface never waits for the disk. A failure is shown in the error box,
// once.
//
// The exit stops it first, which waits for a store in flight; the exit then
// writes the final state itself.

#include "savequeue.h"
#include "saveschedule.h"
#include "savestate.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class TTimer;

class TAutoSave : public QObject {
public:
    using TakeState = std::function<TSaveState()>;
    explicit TAutoSave(TakeState takeState, QObject* parent = nullptr);
    ~TAutoSave() override;

    void Changed();
    // A step of a change that goes on (a drag): see SaveSchedule::Changing.
    void Changing();
    // Nothing is saved or reported after this; a store in flight is waited for.
    void Stop();
    // A change waits for its save.
    bool Pending() const { return schedule_.Pending(); }

    // Tests and benchmarks: told each outcome of a store after the schedule has had it.
    std::function<void(const QStringList& failures)> OnStored;

private:
    void Store();
    void Stored(const QStringList& failures);

    TakeState takeState_;
    TTimer* timer_;
    QElapsedTimer clock_;
    SaveSchedule schedule_;
    TSaveStateWriter writer_; // used on the saving thread only
    SaveQueue queue_;         // last: its thread ends before the writer goes
};
