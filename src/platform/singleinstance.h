#pragma once
// One running copy per folder of notes on each machine, so that a later start
// on the same machine hands its request to the copy that runs.
//
// Both the lock and the socket live in this user's runtime folder of this
// machine (runtimefolder.h), named after the data folder's canonical path;
// nothing of them is in the data folder. So a sync service or a network home
// that shares the data folder carries no lock from another machine, and a copy
// on another machine never stops a start here: copies on two machines both
// run, and their saves are reconciled with the files themselves.
//
// The lock is an flock on "<key>.lock", which the kernel lets go when the
// process ends in any way (kill -9, a crash): a lock is never stale, and
// nothing has to guess whether its holder still lives. The holder writes its
// process id into the file for the messages. Only while holding the lock does
// a copy remove a socket left by a crash and listen on "<key>.socket". A later
// start finds the lock taken, connects and hands over its request. The
// conversation, one line each way:
//
//   later copy   -> running copy:  a request word ("start", "new", "show-all",
//                                   "hide-all", "quit") and "\n"
//   running copy -> later copy:    "ok\n" (the request will be carried out)
//                                   or "unknown\n" (a word it does not know)
//
// then the running copy closes the connection. A copy that holds the lock but
// does not answer makes the later start fail instead of running beside it.
// Only a copy run by this user is ever asked (the peer's credentials are
// checked), even if the folder's protection were lost.

#include <QString>
#include <functional>

class TLocalListener;

// The path by which a data folder's files outside it are named: with every
// symbolic link resolved, so that each way to the folder names the same
// files; as an absolute path when it cannot be resolved (it does not exist).
QString CanonicalFolder(const QString& folder);

class TInstanceLock {
public:
    // `runtimeFolder`: this user's own folder on this machine, ready for use.
    TInstanceLock(const QString& dataFolder, const QString& runtimeFolder);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    enum class Claim {
        First,       // the lock is ours: start, then Listen
        HandedOver,  // the running copy took the request (its answer in `text`)
        NoLock,      // no lock file can be made here (`text` says why)
        Failed,      // a copy holds the lock but does not answer (`text` says so)
        NoneRunning, // HandOverOnly: no copy holds the lock
    };
    // Takes the lock, or hands `request` to the copy that holds it. A copy
    // that is still starting gets `patienceMs` to begin listening.
    Claim TakeOrHandOver(const QString& request, QString* text, int patienceMs = 10000);
    // Hands `request` to the copy that holds the lock, if one does; makes no
    // file and keeps no lock.
    Claim HandOverOnly(const QString& request, QString* text, int patienceMs = 10000);

    // Once the first copy can carry out requests: listens for later starts.
    // Each request line goes to OnRequest, whose result is the answer line.
    bool Listen(QString* error);
    void StopListening();
    std::function<QString(const QString& request)> OnRequest;

    QString LockFileName() const { return lockFileName_; }
    QString SocketName() const { return socketName_; }

private:
    enum class Holding { Ours, Theirs, Nobody, Error };
    Holding TryLock(bool make, QString* text);
    Claim HandOver(const QString& request, QString* text, int patienceMs, bool make);
    QString HolderText() const;

    QString lockFileName_;
    QString socketName_;
    int lockFd_ = -1;
    TLocalListener* listener_ = nullptr;
};
