// Another program's change to the data file (a sync service bringing the
// other computer's notes), measured in the whole program: its forms on the
// offscreen platform, its file watch, saving thread and note windows, and
// real files.
//
// - One note of 1,000 changed there: the time from the file being still (the
//   watch's still time over) to the note's window showing the change, and the
//   longest stall of the interface thread from the write to the window.
// - Two versions of 10,000 notes, each changed on its own side (100 notes
//   edited and 10 added there, 100 moved here and not saved yet): the same
//   figures, and the time the saving thread takes to read, merge and write;
//   the reading and the merge rules alone, for scale.
// - Wake-ups of the program's threads while it idles after such a change,
//   with the watch on.
//
// Prints its figures. It fails only when the program does (a change that is
// never shown, an error box); an aim that is missed is reported.
//
// Usage: bench_outside [IDLE_SECONDS] [REPEATS]   (defaults: 10 5)

#include "application.h"
#include "benchloop.h"
#include "benchprogram.h"
#include "errorbox.h"
#include "filewatch.h"
#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "memoouter.h"
#include "notemerge.h"
#include "savestate.h"
#include "trayicon.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double StallAimMs = 16.0;
constexpr double ShownAimMs = 100.0;

QElapsedTimer benchClock;
double NowMs() {
    return benchClock.nsecsElapsed() / 1e6;
}

std::vector<TNoteRecord> MakeNotes(int count) {
    std::vector<TNoteRecord> notes;
    notes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        TNoteRecord note;
        note.Id = QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0'));
        // Spread over the offscreen platform's 800 x 600 screen, wholly on it
        // (or the program would bring them on it and save them there), and
        // clear of the pointer's corner.
        note.Left = 100 + (i * 37) % 400;
        note.Top = 100 + (i * 53) % 400;
        note.Width = 178 + (i % 5) * 20;
        note.Height = 49;
        note.Color = 0xC0FFFF;
        note.Alpha = 255;
        note.FontSize = 8;
        note.FontName = QStringLiteral("Tahoma");
        note.Lines = TypicalNoteLines(i);
        note.AntiAlias = i % 10 == 0;
        notes.push_back(note);
    }
    return notes;
}

// Writes the data file as a sync service does: whole, then renamed into place.
void WriteAsAnotherProgram(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName + QStringLiteral(".sync-tmp"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::exit(1);
    file.close();
    if (::rename(QFile::encodeName(file.fileName()), QFile::encodeName(fileName)) != 0)
        std::exit(1);
}

// The program as the main block starts it, on the data file written there.
void StartProgram(TApplication& application, const QTemporaryDir& folder,
                  const std::vector<TNoteRecord>& notes) {
    QFile data(folder.filePath(QStringLiteral("data.txt")));
    const QByteArray bytes = DataFileContent(notes);
    if (!data.open(QIODevice::WriteOnly | QIODevice::Truncate) || data.write(bytes) != bytes.size())
        std::exit(1);
    data.close();
    application.SetExeNameForTesting(folder.filePath(QStringLiteral("wrenpad")));
    application.Initialize();
    application.MainFormOnTaskBar = true;
    CreateProgramForms();
    // The notes as a start shows them, once the data file is read.
    FormMain->FinishLoadingNow();
    // What making the windows queued is not part of any change.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// When the watch found the file still and when the merged state came back,
// in this program's clock.
struct Moments {
    double still = -1;
    double merged = -1;
    // The interface thread's own work (its processor time): taking the state
    // for the merge, and showing what it brought.
    double takeMs = 0;
    double showMs = 0;
};

void Watch(Moments& moments) {
    auto still = FormMain->FileWatch->OnStill;
    // The first time after the write: later ones (the watch settling on the
    // new file) find nothing changed.
    FormMain->FileWatch->OnStill = [&moments, still] {
        if (moments.still < 0)
            moments.still = NowMs();
        const double start = ThreadCpuMs();
        still();
        moments.takeMs = std::max(moments.takeMs, ThreadCpuMs() - start);
    };
    auto merged = FormMain->AutoSave->OnMerged;
    FormMain->AutoSave->OnMerged = [&moments,
                                    merged](const std::shared_ptr<const TMergedState>& state) {
        if (moments.merged < 0)
            moments.merged = NowMs();
        const double start = ThreadCpuMs();
        merged(state);
        moments.showMs = std::max(moments.showMs, ThreadCpuMs() - start);
    };
}

THusen* NoteById(const QString& id) {
    for (int i = 0; i < HusenList->Count(); ++i)
        if (HusenList->GetNote(i)->NoteId == id)
            return HusenList->GetNote(i);
    return nullptr;
}

struct Outcome {
    double stillToShownMs;
    double writeToShownMs;
    double stillToMergedMs;
    Probe probe;
    Moments moments;
};

// Writes `theirs` as another program, and runs the loop until `shown` holds.
Outcome Measure(const QString& dataFile, const std::vector<TNoteRecord>& theirs,
                const std::function<bool()>& shown, const char* what) {
    Moments moments;
    Watch(moments);
    const QByteArray bytes = DataFileContent(theirs);
    double written = 0;
    double shownAt = -1;
    const Probe probe = ProbeLoop(
        [&] {
            WriteAsAnotherProgram(dataFile, bytes);
            written = NowMs();
        },
        [&] {
            if (shownAt < 0 && shown())
                shownAt = NowMs();
            return shownAt >= 0;
        },
        30000);
    if (!probe.done || moments.still < 0) {
        std::fprintf(stderr, "bench_outside: %s was never shown\n", what);
        std::exit(1);
    }
    return Outcome{shownAt - moments.still, shownAt - written, moments.merged - moments.still,
                   probe, moments};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void OneNoteOfAThousand(TApplication& application, int repeats) {
    QTemporaryDir folder;
    std::vector<TNoteRecord> theirs = MakeNotes(1000);
    StartProgram(application, folder, theirs);
    const QString dataFile = FormMain->DataFileName();
    std::vector<double> stillToShown, writeToShown, work, wall;
    for (int run = 0; run < repeats; ++run) {
        TNoteRecord& changed = theirs[size_t(137 * run + 500) % theirs.size()];
        changed.Lines = QStringList{QStringLiteral("changed there, run %1").arg(run)};
        const QString id = changed.Id;
        const QStringList lines = changed.Lines;
        const Outcome outcome = Measure(
            dataFile, theirs,
            [&] {
                THusen* note = NoteById(id);
                return note && note->Form->Lines == lines && FormMain->MergedNotesToDraw() == 0;
            },
            "one changed note of 1,000");
        if (std::getenv("BENCH_VERBOSE"))
            std::printf("  run %d: still -> window %.1f ms, still -> merged %.1f ms, stall %.2f "
                        "ms (%.2f ms wall clock)\n",
                        run, outcome.stillToShownMs, outcome.stillToMergedMs,
                        outcome.probe.longestWorkMs, outcome.probe.longestGapMs);
        stillToShown.push_back(outcome.stillToShownMs);
        writeToShown.push_back(outcome.writeToShownMs);
        work.push_back(outcome.probe.longestWorkMs);
        wall.push_back(outcome.probe.longestGapMs);
    }
    const double shown = Median(stillToShown);
    const double stall = *std::max_element(work.begin(), work.end());
    std::printf("one note of 1,000 changed by another program (%d runs): file still -> window "
                "%.1f ms (median; written -> window %.1f ms, of which %d ms the still time); "
                "longest stall of the interface thread %.2f ms of its work, %.2f ms wall clock\n",
                repeats, shown, Median(writeToShown), TFileWatch::StillMs, stall,
                *std::max_element(wall.begin(), wall.end()));
    std::printf("       aims: <= %.0f ms to the window: %s; stall <= %.0f ms: %s\n", ShownAimMs,
                shown <= ShownAimMs ? "OK" : "MISSED", StallAimMs,
                stall <= StallAimMs ? "OK" : "MISSED");
    std::fflush(stdout);
    application.DestroyForms();
}

// Both sides changed: 100 notes edited and 10 added there, 100 others moved
// here, not saved yet when the change there comes.
void TwoVersionsOfTenThousand(TApplication& application, int idleSeconds) {
    QTemporaryDir folder;
    const std::vector<TNoteRecord> base = MakeNotes(10000);
    StartProgram(application, folder, base);
    const QString dataFile = FormMain->DataFileName();

    std::vector<TNoteRecord> theirs = base;
    for (int i = 0; i < 100; ++i)
        theirs[size_t(i * 97)].Lines << QStringLiteral("edited there");
    std::vector<TNoteRecord> added = MakeNotes(10010);
    for (int i = 10000; i < 10010; ++i) {
        added[size_t(i)].Id = QStringLiteral("added-there-%1").arg(i);
        theirs.push_back(added[size_t(i)]);
    }

    // The rules alone, on this thread, for scale: the file read into notes,
    // then the three versions merged.
    std::vector<TNoteRecord> mine = base;
    for (int i = 0; i < 100; ++i)
        mine[size_t(i * 97 + 13)].Left += 10;
    const QByteArray theirBytes = DataFileContent(theirs);
    double readMs = 1e9, mergeMs = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        const TStoredNotes read = ReadNoteRecords(theirBytes);
        readMs = std::min(readMs, clock.nsecsElapsed() / 1e6);
        clock.restart();
        const NoteMerge merge = MergeNotes(base, mine, read.Notes);
        mergeMs = std::min(mergeMs, clock.nsecsElapsed() / 1e6);
        if (merge.Notes.size() != 10010)
            std::exit(1);
    }

    for (int i = 0; i < 100; ++i) {
        THusen* note = NoteById(base[size_t(i * 97 + 13)].Id);
        note->Form->SetLeft(note->Form->Left() + 10);
    }
    HusenList->Changed();
    const QString lastEdited = theirs[99 * 97].Id;
    const Outcome outcome = Measure(
        dataFile, theirs,
        [&] {
            THusen* note = NoteById(lastEdited);
            return HusenList->Count() == 10010 && note &&
                   note->Form->Lines.last() == QStringLiteral("edited there") &&
                   FormMain->MergedNotesToDraw() == 0;
        },
        "the merge of two versions of 10,000 notes");
    std::printf("two versions of 10,000 notes merged (100 edited and 10 added there, 100 moved "
                "here): file still -> windows %.1f ms (written -> windows %.1f ms); taken, read, "
                "merged and written on the saving thread within %.1f ms of the still file; "
                "longest stall of the interface thread %.2f ms of its work, %.2f ms wall clock "
                "(aim <= %.0f ms: %s; taking the state %.1f ms, showing the merge %.1f ms)\n",
                outcome.stillToShownMs, outcome.writeToShownMs, outcome.stillToMergedMs,
                outcome.probe.longestWorkMs, outcome.probe.longestGapMs, StallAimMs,
                outcome.probe.longestWorkMs <= StallAimMs ? "OK" : "MISSED", outcome.moments.takeMs,
                outcome.moments.showMs);
    std::printf("       the rules alone on this thread: reading the file into notes %.1f ms, "
                "the merge of the three versions %.1f ms\n",
                readMs, mergeMs);
    std::fflush(stdout);
    if (idleSeconds > 0)
        MeasureIdle("after the merge, watching the folder", idleSeconds);
    application.DestroyForms();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication qt(argc, argv);
    benchClock.start();
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    TApplication application;
    QStringList boxes;
    ErrorBox::SetRecorder([&boxes](const QString&, const QString& text) { boxes << text; });
    QCursor::setPos(0, 0);
    // A desktop with a notification area (see bench_saving).
    TraySeam::SetAvailable(true);

    OneNoteOfAThousand(application, repeats);
    TwoVersionsOfTenThousand(application, idleSeconds);

    ErrorBox::SetRecorder(nullptr);
    if (!boxes.isEmpty()) {
        std::fprintf(stderr, "bench_outside: error boxes: %s\n", qPrintable(boxes.join("; ")));
        return 1;
    }
    return 0;
}
