/*
 * Changes only move the timer; its shot hands over to save, whose outcome comes back through
 * Saved. The callbacks may re-enter this class, so each state change is made before the call that
 * depends on it. Stop is final.
 */
#include "saveschedule.h"

#include <algorithm>
#include <utility>

SaveSchedule::SaveSchedule(Seams seams) : seams_(std::move(seams)) {}

void SaveSchedule::Changed(int64_t nowMs) {
    Unsaved(nowMs, QuietMs);
}

void SaveSchedule::Changing(int64_t nowMs) {
    Unsaved(nowMs, UnfinishedQuietMs);
}

void SaveSchedule::Unsaved(int64_t nowMs, int quietMs) {
    if (stopped_) {
        return;
    }
    if (!pending_) {
        pending_ = true;
        firstChangeMs_ = nowMs;
    }
    // After a first change at 0, one at 4900 is due at min(5050, 5000), so the timer gets 100 ms.
    const int64_t due = std::min(nowMs + quietMs, firstChangeMs_ + LongestWaitMs);
    seams_.startTimer(int(std::max<int64_t>(due - nowMs, 0)));
}

void SaveSchedule::TimerFired() {
    if (stopped_ || !pending_) {
        return;
    }
    // Cleared first, so that a change arriving during the save starts a new wait.
    pending_ = false;
    seams_.save();
}

void SaveSchedule::Saved(const QStringList& failures) {
    if (stopped_) {
        return;
    }
    if (failures.isEmpty()) {
        reported_.clear();
        held_.clear();
        return;
    }
    for (const QString& failure : failures) {
        if (!reported_.contains(failure) && !held_.contains(failure)) {
            held_ << failure;
        }
    }
    // A report already up (its nested loop delivered this outcome) shows these next.
    if (!reporting_) {
        ReportHeld();
    }
}

void SaveSchedule::ReportHeld() {
    reporting_ = true;
    while (!held_.isEmpty() && !stopped_) {
        // Emptied before the report, because Saved may refill or clear it meanwhile.
        const QStringList failures = std::exchange(held_, {});
        reported_ << failures;
        seams_.report(failures.join(QLatin1Char('\n')));
    }
    reporting_ = false;
}

void SaveSchedule::Stop() {
    if (stopped_) {
        return;
    }
    stopped_ = true;
    pending_ = false;
    held_.clear();
    seams_.stopTimer();
}
