/*
 * Joins the save schedule, its timer and the saving queue. A change reaches the schedule with the
 * elapsed time; the schedule sets the timer or calls Store, which takes the state and submits the
 * write. The outcome comes back through Stored to the schedule.
 */
#include "autosave.h"

#include "application.h"
#include "errorbox.h"
#include "timer.h"

#include <memory>

TAutoSave::TAutoSave(TakeState takeState, QObject* parent)
    : QObject(parent), takeState_(std::move(takeState)), timer_(new TTimer(this)),
      schedule_(SaveSchedule::Seams{
          [this](int delayMs) {
              timer_->SetEnabled(false);
              timer_->SetInterval(delayMs);
              timer_->SetEnabled(true);
          },
          [this] { timer_->SetEnabled(false); }, [this] { Store(); },
          [](const QString& message) {
              // After Exit a box would close at once; the exit reports on its own.
              if (!Application->Terminated())
                  ErrorBox::Show(message +
                                 QStringLiteral("\nSaving is tried again at the next change."));
          }}),
      queue_([this](const QStringList& failures) { Stored(failures); }) {
    clock_.start();
    // A single shot: it runs only after a change.
    timer_->OnTimer = [this] {
        // Switched off before the schedule runs, as the schedule may set the timer again from
        // there.
        timer_->SetEnabled(false);
        schedule_.TimerFired();
    };
}

TAutoSave::~TAutoSave() {
    Stop();
}

void TAutoSave::Changed() {
    schedule_.Changed(clock_.elapsed());
}

void TAutoSave::Changing() {
    schedule_.Changing(clock_.elapsed());
}

void TAutoSave::Stop() {
    // The schedule stops first, so that it asks for no further store while the queue is being
    // stopped.
    schedule_.Stop();
    queue_.Stop();
}

void TAutoSave::Store() {
    // The job shares ownership of the state, which therefore outlives this call.
    auto state = std::make_shared<const TSaveState>(takeState_());
    queue_.Submit([this, state] { return writer_.Write(*state); });
}

void TAutoSave::Stored(const QStringList& failures) {
    schedule_.Saved(failures);
    if (OnStored)
        OnStored(failures);
}
