#pragma once
// One running copy per folder of notes, so that two copies never write the
// same files.
//
// The copy that starts first takes a lock file in the folder ("wrenpad.lock",
// a QLockFile holding its process id; a lock whose process is gone, as after
// kill -9 or a power cut, is stale and is taken over). Only then does it
// remove a socket left by a crash and listen on a local socket named after the
// user and the folder's canonical path, in $XDG_RUNTIME_DIR (or the temporary
// folder). A later start on the same folder finds the lock taken, connects and
// hands over its request. The conversation, one line each way:
//
//   later copy   -> running copy:  a request word ("start", "new", "show-all",
//                                   "hide-all", "quit") and "\n"
//   running copy -> later copy:    "ok\n" (the request will be carried out)
//                                   or "unknown\n" (a word it does not know)
//
// then the running copy closes the connection. The lock alone keeps a second
// writer out even when the socket cannot be made: a copy that holds the lock
// but does not answer makes the later start fail instead of running beside it.

#include <QLockFile>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

class TInstanceLock {
public:
    explicit TInstanceLock(const QString& folder);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    enum class Claim {
        First,      // the lock is ours: start, then Listen
        HandedOver, // the running copy took the request (its answer in `text`)
        NoLock,     // no lock file can be made here (`text` says why)
        Failed,     // a copy holds the lock but does not answer (`text` says so)
    };
    // Takes the lock, or hands `request` to the copy that holds it. A copy
    // that is still starting gets `patienceMs` to begin listening.
    Claim TakeOrHandOver(const QString& request, QString* text, int patienceMs = 10000);

    // Once the first copy can carry out requests: listens for later starts.
    // Each request line goes to OnRequest, whose result is the answer line.
    bool Listen(QString* error);
    void StopListening();
    std::function<QString(const QString& request)> OnRequest;

    QString SocketName() const { return socketName_; }

private:
    void Accept();
    void Answer(QLocalSocket* connection);

    QString lockFileName_;
    QString socketName_;
    QLockFile lock_;
    QLocalServer* server_ = nullptr;
};
