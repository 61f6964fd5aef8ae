/*
 * Runs jobs on a worker thread and returns their failures to the making thread. Submit fills the
 * single slot waiting_, Run empties it, and the outcome travels back as a queued call on
 * receiver_. The mutex guards waiting_ and stopping_.
 */
#include "savequeue.h"

#include <QMetaObject>
#include <QObject>
#include <exception>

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
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Run(); });
    }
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
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        // Once joined, the worker touches no member any more, so destruction can go on.
        thread_.join();
    }
}

void SaveQueue::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || waiting_; });
            if (stopping_) {
                return;
            }
            // Emptying the slot under the lock keeps the job from running twice; the lock ends
            // before the job starts, so Submit need not wait for it.
            job = std::exchange(waiting_, nullptr);
        }
        QStringList failures;
        // Nothing may leave the thread: an escaping error would end the program.
        try {
            failures = job();
        } catch (const std::exception& error) {
            failures << QString::fromUtf8(error.what());
        }
        // Qt discards calls still queued for receiver_ when that object is destroyed, so the
        // captured `this` is not used after the queue is gone.
        QMetaObject::invokeMethod(
            receiver_.get(),
            [this, failures] {
                // An outcome may have been queued before Stop and be delivered after it.
                if (!stopped_) {
                    done_(failures);
                }
            },
            Qt::QueuedConnection);
    }
}
