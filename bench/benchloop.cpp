/*
 * Measures an event loop from within its own thread, and the whole process at rest from a helper
 * thread. ProbeLoop ticks a 1 ms timer in a nested loop, so whatever holds the thread up shows as
 * a late tick. MeasureIdle compares two snapshots of the kernel's context-switch counters; the
 * helper fills them, and the calling thread reads them only after joining it.
 */
#include "benchloop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// The clock belongs to the calling thread, so a call from another thread measures that one
// instead. 2 s and 500,000,000 ns come out as 2500 ms.
double ThreadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Probe ProbeLoop(const std::function<void()>& start, const std::function<bool()>& done, int limitMs,
                int afterMs) {
    Probe probe;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer sinceDone;
    qint64 lastTick = 0;
    double lastCpu = ThreadCpuMs();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    // Runs in the probed thread itself: while work blocks the loop for 40 ms no tick gets through,
    // and the next one finds a gap of about 40 ms.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = ThreadCpuMs();
        probe.longestGapMs = std::max(probe.longestGapMs, (now - lastTick) / 1e6);
        probe.longestWorkMs = std::max(probe.longestWorkMs, cpu - lastCpu);
        lastTick = now;
        lastCpu = cpu;
        if (!probe.done && done()) {
            probe.done = true;
            sinceDone.start();
        }
        // The limit also cuts short the time after completion; if it passes before completion,
        // probe.done stays false.
        if ((probe.done && sinceDone.elapsed() >= afterMs) || clock.elapsed() > limitMs)
            loop.quit();
    });
    clock.start();
    ticker.start(1);
    // Queued, so that the work begins inside exec() with the ticker already running.
    QTimer::singleShot(0, start);
    loop.exec();
    return probe;
}

namespace {

struct ThreadSwitches {
    QString name;
    long long voluntary = 0;
    long long involuntary = 0;
};

long long Total(const std::map<int, ThreadSwitches>& threads) {
    long long total = 0;
    for (const auto& [id, entry] : threads)
        total += entry.voluntary + entry.involuntary;
    return total;
}

// Every thread of the process but `except`, by id.
std::map<int, ThreadSwitches> ReadSwitches(int except) {
    std::map<int, ThreadSwitches> threads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (id.toInt() == except)
            continue;
        // A thread may end between the listing and this open; it is then left out.
        QFile status(tasks.filePath(id + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        ThreadSwitches entry;
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 2)
                continue;
            // The name comes from the raw line, since blanks in it would split it into several
            // fields.
            if (fields[0] == "Name:")
                entry.name = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
            else if (fields[0] == "voluntary_ctxt_switches:")
                entry.voluntary = fields[1].toLongLong();
            else if (fields[0] == "nonvoluntary_ctxt_switches:")
                entry.involuntary = fields[1].toLongLong();
        }
        threads[id.toInt()] = entry;
    }
    return threads;
}

} // namespace

long long MeasureIdle(const char* when, int seconds) {
    std::map<int, ThreadSwitches> before, after;
    QEventLoop loop;
    std::thread watcher([&] {
        // The watcher's own sleeps would count as switches, so it leaves itself out by its kernel
        // thread id, the number /proc lists.
        const int self = int(::syscall(SYS_gettid));
        // The loop settles first: the work that start-up queued (a thousand
        // windows to show) takes a while on a busy machine. Settled is half a
        // second without a switch, or 20 s at most.
        before = ReadSwitches(self);
        for (int wait = 0; wait < 40; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const auto now = ReadSwitches(self);
            const bool settled = Total(now) == Total(before);
            before = now;
            if (settled)
                break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        // Taken before the quit is posted, so that waking the loop for it does not count.
        after = ReadSwitches(self);
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    watcher.join();

    long long total = 0;
    QStringList parts;
    for (const auto& [id, now] : after) {
        const auto then = before.find(id);
        // A thread absent from the first snapshot counts from zero. Otherwise 120 voluntary and 4
        // involuntary switches, grown to 123 and 5, give 3 + 1 = 4.
        const long long woke = then == before.end()
                                   ? now.voluntary + now.involuntary
                                   : now.voluntary - then->second.voluntary + now.involuntary -
                                         then->second.involuntary;
        total += woke;
        parts << QStringLiteral("%1 %2").arg(now.name).arg(woke);
    }
    std::printf("idle %d s %s: %lld wake-ups of %zu threads (%s); aim 0: %s\n", seconds, when,
                total, after.size(), qPrintable(parts.join(QStringLiteral(", "))),
                total == 0 ? "OK" : "MISSED");
    std::fflush(stdout);
    return total;
}
