#pragma once
// Storing files on a thread of its own, so that the interface never waits for
// the disk. Jobs run one at a time, in the order given. A job still waiting
// when a newer one comes is dropped: each job stores a whole state, and only
// the latest one matters. So two stores never run at once, and an older state
// never lands on disk after a newer one.
//
// A file that is no part of that state (the palette, made once at a first
// start) is written by a job added beside the stores (Add): such a job is
// never dropped for a newer store, and runs in turn with them, so that the
// program's files are still written one at a time.
//
// The thread starts with the first job and then sleeps, waking for nothing,
// while there is no job.

#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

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
    // A job that stores no state: it runs, in the order added, before the
    // store that waits; its failures are told to `done` instead of Done.
    void Add(Job job, Done done);
    // Waits for the job that runs, drops those that wait, and ends the
    // thread. Outcomes not yet told are dropped, and later jobs ignored.
    void Stop();

private:
    void Start();
    void Run();

    Done done_;
    std::unique_ptr<QObject> receiver_; // lives on the making thread; outcomes reach it queued
    std::mutex mutex_;
    std::condition_variable wake_;
    Job waiting_;
    std::deque<std::pair<Job, Done>> added_;
    bool stopping_ = false;
    bool stopped_ = false; // read and written on the making thread only
    std::thread thread_;
};
