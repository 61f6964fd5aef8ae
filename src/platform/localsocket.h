#pragma once
// A line each way over a Unix stream socket named by a path: what a later
// start of the program says to the copy that runs, and its answer.
//
// Plain sockets rather than a network library: the conversation is one short
// line each way between two copies of one program on one machine, and
// loading a network library with its own dependencies (Kerberos, proxies)
// for that cost every start a few milliseconds.
//
// Only a peer of this user is ever talked to, on either side: the peer's
// credentials are the kernel's (SO_PEERCRED), whoever made the path.

#include <QObject>
#include <QString>
#include <functional>
#include <sys/types.h>

class QSocketNotifier;

// Asks the listener at `path`: connects (waiting up to `connectMs` when its
// queue is full), writes `request` and a line end, and reads one line back
// within `answerMs`.
struct LocalAnswer {
    enum class Outcome {
        Answered,     // `line` holds the answer, without its line end
        Closed,       // the listener closed without answering (it is ending)
        Silent,       // it stayed connected and said nothing
        NotListening, // nothing listens there, or not one of this user
    };
    Outcome outcome = Outcome::NotListening;
    QString line;
};
LocalAnswer AskLocal(const QString& path, const QString& request, int connectMs, int answerMs);

// Listens at a path on the event loop of the thread that made it. Each
// request line goes to OnRequest, whose result is written back as the answer
// line; then the connection is closed. A caller that says nothing within
// `answerWaitMs`, or more than `longestRequest` bytes without a line end, is
// let go unanswered.
class TLocalListener : public QObject {
    Q_OBJECT
public:
    TLocalListener(int answerWaitMs, int longestRequest, QObject* parent = nullptr);
    ~TLocalListener() override;

    // Whatever stands at `path` is replaced: call it only while holding the
    // lock that makes the path this process's own.
    bool Listen(const QString& path, QString* error);
    // Stops listening and removes the path (if it is still ours); open
    // connections end.
    void Close();

    std::function<QString(const QString& request)> OnRequest;

private:
    class Connection;
    void Accept();

    int answerWaitMs_;
    int longestRequest_;
    int fd_ = -1;
    QString path_;
    dev_t madeDevice_ = 0;
    ino_t madeInode_ = 0;
    // The only child besides the connections.
    QSocketNotifier* notifier_ = nullptr;
};
