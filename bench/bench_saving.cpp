// Saving as the user goes, measured in the whole program (its forms on the
// offscreen platform, its own timer and saving thread, real files):
//
// - the longest stall of the interface thread that one save causes, with
//   1,000 and 10,000 notes on a disk whose flush takes 200 ms (a seam of the
//   atomic writer sleeps before each flush), against the same save done on
//   the interface thread, as the exit does it, and against the loop idling;
// - how often the program's threads wake while it idles for 10 s, after
//   start-up and after a save (context switches of every thread, from
//   /proc/self/task/*/status).
//
// Prints its figures. It fails only when the program does (a save that does
// not land); an aim that is missed is reported, never a failure.
//
// Usage: bench_saving [IDLE_SECONDS] [NOTES...]   (defaults: 10 1000 10000)

#include "application.h"
#include "atomicfile.h"
#include "benchprogram.h"
#include "errorbox.h"
#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "memoouter.h"
#include "trayicon.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int FlushMs = 200;
constexpr double AimMs = 16.0;

void SlowFlush() {
    std::this_thread::sleep_for(std::chrono::milliseconds(FlushMs));
}

// Spread over the screen, but clear of the pointer's corner: a note under
// the pointer would be hovered, and the hover runs the tool windows' timer.
void AddNotes(int count) {
    for (int i = 0; i < count; ++i) {
        TFormHusen* note = AddNote(TypicalNoteLines(i), 178 + (i % 5) * 20, 49, i % 10 == 0);
        note->move(200 + (i * 37) % 1600, 100 + (i * 53) % 900);
    }
}

double ThreadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs the event loop, with a probe ticking every millisecond, from `start`
// until `done` holds (or `limitMs` passes). The longest gap between two ticks
// is the longest stall: on the wall clock, which a busy machine stretches by
// running other programs in between, and in the interface thread's own
// processor time, which counts only its own work.
struct Probe {
    double longestGapMs = 0;
    double longestWorkMs = 0;
    bool done = false;
};
Probe ProbeLoop(const std::function<void()>& start, const std::function<bool()>& done, int limitMs,
                int afterMs = 200) {
    Probe probe;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer sinceDone;
    qint64 lastTick = 0;
    double lastCpu = ThreadCpuMs();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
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
        if ((probe.done && sinceDone.elapsed() >= afterMs) || clock.elapsed() > limitMs)
            loop.quit();
    });
    clock.start();
    ticker.start(1);
    QTimer::singleShot(0, start);
    loop.exec();
    return probe;
}

void MeasureStall(int count) {
    HusenList->Clear();
    AddNotes(count);
    // What making the windows queued is not part of any save.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    int stored = 0;
    QStringList failures;
    FormMain->AutoSave->OnStored = [&](const QStringList& outcome) {
        ++stored;
        failures = outcome;
    };

    // The loop alone, for as long as a save takes: its own jitter.
    const Probe idle = ProbeLoop([] {}, [] { return false; }, 1500, 0);
    // A change; a second later the save; then the store on the saving thread.
    const Probe saving = ProbeLoop([] { HusenList->Changed(); }, [&] { return stored > 0; }, 30000);
    if (!saving.done || !failures.isEmpty()) {
        std::fprintf(stderr, "bench_saving: the save of %d notes did not land: %s\n", count,
                     qPrintable(failures.join("; ")));
        std::exit(1);
    }
    // The same state written on the interface thread, as the exit does.
    HusenList->HusenSpace += 1; // so that the settings file is written too
    QElapsedTimer onThread;
    onThread.start();
    HusenList->SaveNotes(FormMain->DataFileName());
    HusenList->SaveSettings(FormMain->SettingsFileName());
    const double onThreadMs = onThread.nsecsElapsed() / 1e6;
    HusenList->HusenSpace -= 1;
    FormMain->AutoSave->OnStored = nullptr;

    std::printf("%6d notes, flush %d ms: longest stall of the interface thread saving as it goes "
                "%.2f ms of its work, %.2f ms wall clock (loop idling: %.2f ms, %.2f ms); the "
                "same save on the interface thread %.2f ms; ratio %.4f\n",
                count, FlushMs, saving.longestWorkMs, saving.longestGapMs, idle.longestWorkMs,
                idle.longestGapMs, onThreadMs, saving.longestWorkMs / onThreadMs);
    if (count == 1000)
        std::printf("       aim <= %.0f ms at 1,000 notes (its work): %s\n", AimMs,
                    saving.longestWorkMs <= AimMs ? "OK" : "MISSED");
    std::fflush(stdout);
}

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
        QFile status(tasks.filePath(id + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        ThreadSwitches entry;
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 2)
                continue;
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

// Lets the program idle for `seconds` in its event loop while another thread
// watches; returns the wake-ups of all its threads and prints them by thread.
long long MeasureIdle(const char* when, int seconds) {
    std::map<int, ThreadSwitches> before, after;
    QEventLoop loop;
    std::thread watcher([&] {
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication qt(argc, argv);
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
    QList<int> counts;
    for (int i = 2; i < argc; ++i)
        counts << std::atoi(argv[i]);
    if (counts.isEmpty())
        counts = {1000, 10000};

    QTemporaryDir folder;
    TApplication application;
    application.SetExeNameForTesting(folder.filePath(QStringLiteral("wrenpad")));
    QStringList boxes;
    ErrorBox::SetRecorder([&boxes](const QString&, const QString& text) { boxes << text; });
    // The program as the main block starts it, with 1,000 stored notes.
    {
        HusenList = new THusenList();
        AddNotes(1000);
        HusenList->SaveNotes(folder.filePath(QStringLiteral("data.txt")));
        delete HusenList;
        HusenList = nullptr;
    }
    QCursor::setPos(0, 0);
    // A desktop with a notification area, as the offscreen platform has none:
    // without one the program would look once more after three seconds and
    // show its window, a single wake-up of start-up rather than of idling.
    TraySeam::SetAvailable(true);
    application.Initialize();
    application.MainFormOnTaskBar = true;
    application.CreateForm(FormMain);
    application.CreateForm(FormOuterLeft);
    application.CreateForm(FormOuterBottom);
    application.CreateForm(FormOuterRight);
    application.CreateForm(FormOuterTop);
    application.CreateForm(FormOuterLock);
    application.CreateForm(FormEdit);

    if (idleSeconds > 0)
        MeasureIdle("after start-up", idleSeconds);
    AtomicFileSeam::SetBeforeSync(SlowFlush);
    for (int count : counts)
        MeasureStall(count);
    AtomicFileSeam::SetBeforeSync(nullptr);
    if (idleSeconds > 0)
        MeasureIdle("after a save", idleSeconds);

    application.DestroyForms();
    ErrorBox::SetRecorder(nullptr);
    if (!boxes.isEmpty()) {
        std::fprintf(stderr, "bench_saving: error boxes: %s\n", qPrintable(boxes.join("; ")));
        return 1;
    }
    return 0;
}
