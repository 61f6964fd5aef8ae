/*
 * Hands jobs to one worker thread through two places guarded by mutex_: waiting_, a single slot
 * that a newer store overwrites, and added_, a queue that Run empties first. Failures travel back
 * as a call queued to receiver_, so callbacks run on its thread. Stop sets stopped_ for that
 * thread and stopping_ for the worker.
 */
#include "savequeue.h"

#include <QMetaObject>
#include <QObject>
#include <exception>
#include <tuple>

SaveQueue::SaveQueue(Done done) : done_(std::move(done)), receiver_(std::make_unique<QObject>()) {}

SaveQueue::~SaveQueue() {
    Stop();
}

void SaveQueue::Submit(Job job) {
    if (stopped_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(job);
    }
    Start();
}

void SaveQueue::Add(Job job, Done done) {
    if (stopped_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        added_.emplace_back(std::move(job), std::move(done));
    }
    Start();
}

void SaveQueue::Start() {
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Run(); });
    }
    // A notify sent before the new thread waits is not lost: Run tests the condition under the
    // lock before sleeping.
    wake_.notify_one();
}

void SaveQueue::Stop() {
    if (stopped_) {
        return;
    }
    stopped_ = true;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_ = nullptr;
        added_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SaveQueue::Run() {
    for (;;) {
        Job job;
        Done done; // the added job's own; the queue's for a store
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || waiting_ || !added_.empty(); });
            if (stopping_) {
                return;
            }
            if (!added_.empty()) {
                std::tie(job, done) = std::move(added_.front());
                added_.pop_front();
            } else {
                // The slot must end up empty, which a plain move does not promise, or the wait
                // would see the same store again.
                job = std::exchange(waiting_, nullptr);
            }
        }
        // The lock is released by now, so Submit and Add do not wait for a running job.
        QStringList failures;
        // Nothing may leave the thread: an escaping error would end the program.
        try {
            failures = job();
        } catch (const std::exception& error) {
            failures << QString::fromUtf8(error.what());
        }
        QMetaObject::invokeMethod(
            receiver_.get(),
            [this, done = std::move(done), failures] {
                // An outcome queued before Stop may be delivered after it.
                if (!stopped_) {
                    (done ? done : done_)(failures);
                }
            },
            Qt::QueuedConnection);
    }
}
