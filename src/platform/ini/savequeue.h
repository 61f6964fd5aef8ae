#pragma once
// Storing files on a thread of its own, so that the interface never waits for
// the disk. Jobs run one at a time, in the order given. A job still waiting
// when a newer one comes is dropped: each job stores a whole state, and only
// the latest one matters. So two stores never run at once, and an older state
// never lands on disk after a newer one.
//
// The thread starts with the first job and then sleeps, waking for nothing,
// while there is no job.

#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

class SaveQueue {
public:
    // Runs on the saving thread; returns the messages of what failed, none
    // when everything was stored.
    using Job = std::function<QStringList()>;
    // Told each finished job's failures, on the thread that made the queue,
    // from its event loop.
    using Done = std::function<void(const QStringList& failures)>;

    explicit SaveQueue(Done done);
    ~SaveQueue(); // stops first
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    void Submit(Job job);
    // Waits for the job that runs, drops the one that waits, and ends the
    // thread. Outcomes not yet told are dropped, and later jobs ignored.
    void Stop();

private:
    void Run();

    Done done_;
    std::unique_ptr<QObject> receiver_; // lives on the making thread; outcomes reach it queued
    std::mutex mutex_;
    std::condition_variable wake_;
    Job waiting_;
    bool stopping_ = false;
    bool stopped_ = false; // read and written on the making thread only
    std::thread thread_;
};
