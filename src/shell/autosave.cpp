/*
 * Carries a change from the interface to the disk and the outcome back. Changed and Changing feed
 * the schedule, which arms a single-shot timer; when a save is due, Store takes the state and
 * hands queue_ a job that runs writer_. Failures return through Stored to the schedule, merged
 * states through a queued call to OnMerged. WriteLast ends the run by calling the writer directly,
 * without the queue.
 */
#include "autosave.h"

#include "application.h"
#include "errorbox.h"
#include "rescue.h"
#include "timer.h"

#include <QMetaObject>
#include <memory>

TAutoSave::TAutoSave(TakeState takeState, QObject* parent)
    : QObject(parent), takeState_(std::move(takeState)), timer_(new TTimer(this)),
      schedule_(SaveSchedule::Seams{
          [this](int delayMs) {
              // Switched off first, so that a delay already running is dropped and the new one
              // counts from now.
              timer_->SetEnabled(false);
              timer_->SetInterval(delayMs);
              timer_->SetEnabled(true);
          },
          [this] { timer_->SetEnabled(false); }, [this] { Store(TSaveState::Purpose::Save); },
          [](const QString& message) {
              // After Exit a box would close at once; the exit reports on its own.
              if (!Application->Terminated())
                  ErrorBox::Show(message +
                                 QStringLiteral("\nSaving is tried again at the next change."));
          }}),
      receiver_(std::make_unique<QObject>()),
      queue_([this](const QStringList& failures) { Stored(failures); }) {
    clock_.start();
    // A single shot: it runs only after a change.
    timer_->OnTimer = [this] {
        timer_->SetEnabled(false);
        schedule_.TimerFired();
    };
    // On the saving thread (or in WriteLast, on this one).
    writer_.OnMerged = [this](std::shared_ptr<const TMergedState> merged) {
        if (last_) {
            lastNotice_ = merged->Notice;
            return;
        }
        // receiver_ is the call's context: once it is destroyed, Qt drops the calls still queued
        // for it, so none runs on a destroyed TAutoSave.
        QMetaObject::invokeMethod(
            receiver_.get(),
            [this, merged] {
                // Tested on delivery, since a call queued before Stop can arrive after it.
                if (!stopped_ && OnMerged)
                    OnMerged(merged);
            },
            Qt::QueuedConnection);
    };
}

TAutoSave::~TAutoSave() {
    Stop();
}

void TAutoSave::SetBase(const TDataFileBase& data, const TSettingsRecord& settings,
                        const QHash<QString, FileStamp>& stamps, const QString& copyId) {
    writer_.SetBase(data, settings, stamps, copyId);
}

void TAutoSave::KeepNotesIn(std::shared_ptr<TRescueFile> rescue) {
    rescue_ = std::move(rescue);
    if (!rescue_) {
        writer_.OnDataNotStored = nullptr;
        writer_.OnDataStored = nullptr;
        return;
    }
    // The callbacks hold a plain pointer; rescue_ keeps the file alive and, declared before
    // writer_ and queue_, is let go after both.
    TRescueFile* file = rescue_.get();
    writer_.OnDataNotStored =
        [file](const QString& dataFileName, const std::vector<TNoteRecord>& notes,
               const QString& failure) { return file->Keep(dataFileName, notes, failure); };
    writer_.OnDataStored = [file] { file->Release(); };
}

void TAutoSave::Changed() {
    schedule_.Changed(clock_.elapsed());
}

void TAutoSave::Changing() {
    schedule_.Changing(clock_.elapsed());
}

void TAutoSave::Check() {
    if (!stopped_)
        Store(TSaveState::Purpose::Check);
}

void TAutoSave::TakeInCopy(const QString& name, const QByteArray& bytes) {
    writer_.TakeInCopy(name, bytes);
    Check();
}

void TAutoSave::Write(SaveQueue::Job job, SaveQueue::Done done) {
    queue_.Add(std::move(job), std::move(done));
}

void TAutoSave::Stop() {
    stopped_ = true;
    schedule_.Stop();
    queue_.Stop();
}

QStringList TAutoSave::WriteLast(QString* notice) {
    Stop();
    // Set only after Stop, when no store on the saving thread can still read it; the Write below
    // then fills lastNotice_ before it returns.
    last_ = true;
    lastNotice_.clear();
    const QStringList failures = writer_.Write(Take(TSaveState::Purpose::Exit));
    if (notice)
        *notice = lastNotice_;
    return failures;
}

TSaveState TAutoSave::Take(TSaveState::Purpose why) {
    TSaveState state = takeState_();
    state.Why = why;
    // The version last given to Took, 0 before any: after Took(3), states carry 3 until the next
    // Took.
    state.Merged = merged_;
    return state;
}

void TAutoSave::Store(TSaveState::Purpose why) {
    // Taken before the job is queued, so edits made while it waits do not change what it writes.
    auto state = std::make_shared<const TSaveState>(Take(why));
    queue_.Submit([this, state] { return writer_.Write(*state); });
}

void TAutoSave::Stored(const QStringList& failures) {
    schedule_.Saved(failures);
    if (OnStored)
        OnStored(failures);
}
