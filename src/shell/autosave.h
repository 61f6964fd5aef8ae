#pragma once
// Saving as the user goes. Every change that the files keep reaches Changed()
// (through HusenList->Changed()); the schedule decides when the save is due
// (saveschedule.h); the state is then taken here, on the interface thread, as
// plain values, and stored on the saving thread (savequeue.h), so that the
// interface never waits for the disk. A failure is shown in the error box,
// once.
//
// When another program changes a file, Check() has it read and merged at
// once, on the saving thread as well. What a store merges in comes back here
// (OnMerged) for the interface to show; the states taken after that say so
// (TSaveState::Merged), and a state taken before it is brought up to date by
// the writer.
//
// The exit stops it first, which waits for a store in flight; the exit then
// writes the final state through WriteLast.
//
// Whenever a store leaves the notes out of the data file, they are kept in the
// rescue file (rescue.h), and the message says where; once a save has stored
// them there, the rescue file goes.

#include "savequeue.h"
#include "saveschedule.h"
#include "savestate.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

class TRescueFile;
class TTimer;

class TAutoSave : public QObject {
public:
    using TakeState = std::function<TSaveState()>;
    explicit TAutoSave(TakeState takeState, QObject* parent = nullptr);
    ~TAutoSave() override;

    // Before the first save: the files as the run read them at start, and
    // this copy's id in the notes' revisions (TSaveStateWriter::SetBase).
    void SetBase(const TDataFileBase& data, const TSettingsRecord& settings,
                 const QHash<QString, FileStamp>& stamps, const QString& copyId = {});
    // Before the first save: where the notes go while the data file cannot
    // take them (rescue.h); the failure's message names it.
    void KeepNotesIn(std::shared_ptr<TRescueFile> rescue);

    void Changed();
    // A step of a change that goes on (a drag): see SaveSchedule::Changing.
    void Changing();
    // Another program changed the data file or the settings file: read and merge them now.
    void Check();
    // Another version of the notes to take in (TSaveStateWriter::TakeInCopy),
    // at a store made now.
    void TakeInCopy(const QString& name, const QByteArray& bytes);
    // Another file written on the saving thread, in turn with the stores (the
    // palette made at a first start): never dropped for a newer store; `done`
    // is told its failures here, and nothing once stopped.
    void Write(SaveQueue::Job job, SaveQueue::Done done);
    // Nothing is saved or reported after this; a store in flight is waited for.
    void Stop();
    // After Stop(), on this thread: the last store of the run. Returns the
    // failures; a message for the user (a conflict copy) goes to `notice`.
    QStringList WriteLast(QString* notice);
    // A change waits for its save.
    bool Pending() const { return schedule_.Pending(); }

    // The stamp of a file as the saves last read or wrote it.
    FileStamp KnownStamp(const QString& fileName) const { return writer_.KnownStamp(fileName); }
    // The interface has shown this merged state: the states taken from now on include it.
    void Took(int version) { merged_ = version; }

    // Told each merged state, on this thread, in order.
    std::function<void(const std::shared_ptr<const TMergedState>&)> OnMerged;
    // Tests and benchmarks: told each outcome of a store after the schedule has had it.
    std::function<void(const QStringList& failures)> OnStored;

private:
    void Store(TSaveState::Purpose why);
    void Stored(const QStringList& failures);
    TSaveState Take(TSaveState::Purpose why);

    TakeState takeState_;
    TTimer* timer_;
    QElapsedTimer clock_;
    SaveSchedule schedule_;
    int merged_ = 0;
    bool stopped_ = false;
    bool last_ = false;                 // WriteLast runs: merged states are not shown
    QString lastNotice_;                // the notice of WriteLast
    std::unique_ptr<QObject> receiver_; // on this thread; merged states reach it queued
    std::shared_ptr<TRescueFile> rescue_;
    TSaveStateWriter writer_; // used on the saving thread only, until WriteLast
    SaveQueue queue_;         // last: its thread ends before the writer goes
};
