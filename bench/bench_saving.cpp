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
#include "benchloop.h"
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
    CreateProgramForms();
    // The notes as a start shows them, once the data file is read.
    FormMain->FinishLoadingNow();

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
