// How soon a change is on the disk: the time from a change the user makes to
// the data file replaced and flushed, measured in the whole program (its forms
// on the offscreen platform, its own timer and saving thread) on a real disk:
//
// - a single change (a recolour), from the change to the rename of the new
//   data.txt as another program sees it (inotify, on a thread of its own) and
//   to the end of the store (the folder flushed too);
// - a drag of 20 steps, from its end (the release) to the same, with the
//   number of data files written per drag (one);
// - against the floor: the same bytes written, flushed and renamed directly.
//
// Prints the median and 95th percentile of each, and the ratio of the median
// to the schedule's quiet period plus the floor's median (what is left is the
// program's own overhead). The aim is a median within 300 ms; missing it fails
// nothing. It fails only when a save does not land.
//
// Usage: bench_todisk [TRIALS] [FOLDER]   (defaults: 40, a new temporary folder)

#include "application.h"
#include "atomicfile.h"
#include "benchprogram.h"
#include "errorbox.h"
#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "memoouter.h"
#include "saveschedule.h"
#include "trayicon.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr double AimMs = 300.0;
constexpr int Notes = 100;

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Watches the folder as a sync service would, on a thread of its own, and
// notes when each new data.txt is renamed into place.
class RenameWatch {
public:
    explicit RenameWatch(const QString& folder) {
        fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (fd_ < 0 ||
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO) < 0) {
            std::perror("bench_todisk: inotify");
            std::exit(1);
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~RenameWatch() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    // The time of the first rename of data.txt after `since`, if one came.
    std::optional<Clock::time_point> RenamedAfter(Clock::time_point since) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Clock::time_point at : renames_)
            if (at >= since)
                return at;
        return std::nullopt;
    }

private:
    void Run() {
        alignas(inotify_event) char buffer[4096];
        while (!stop_) {
            const ssize_t length = ::read(fd_, buffer, sizeof buffer);
            if (length <= 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            const Clock::time_point now = Clock::now();
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::strcmp(event->name, "data.txt") == 0) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    renames_.push_back(now);
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Clock::time_point> renames_;
    std::thread thread_;
};

struct Figures {
    std::vector<double> ms;
    double Percentile(double p) const {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const size_t index =
            std::min(sorted.size() - 1, size_t(p / 100.0 * double(sorted.size() - 1) + 0.5));
        return sorted[index];
    }
};

// Files flushed by the writer, counted on its thread.
std::atomic<int> flushed{0};
void CountFlush() {
    ++flushed;
}

// Runs the event loop until the store after `change` has landed; returns the
// times of the rename and of the store's end, from the change on.
struct Landing {
    double renamedMs = 0;
    double storedMs = 0;
};
Landing ChangeAndWait(RenameWatch& watch, const std::function<void()>& change) {
    QEventLoop loop;
    Clock::time_point stored{};
    bool done = false;
    FormMain->AutoSave->OnStored = [&](const QStringList& failures) {
        if (!failures.isEmpty()) {
            std::fprintf(stderr, "bench_todisk: a save failed: %s\n",
                         qPrintable(failures.join("; ")));
            std::exit(1);
        }
        stored = Clock::now();
        done = true;
        loop.quit();
    };
    Clock::time_point changed{};
    QTimer::singleShot(0, [&] {
        change();
        changed = Clock::now();
    });
    QTimer::singleShot(10000, &loop, [&] { loop.quit(); });
    loop.exec();
    FormMain->AutoSave->OnStored = nullptr;
    if (!done) {
        std::fprintf(stderr, "bench_todisk: a save did not land within 10 s\n");
        std::exit(1);
    }
    // The watch thread may see the rename a moment after the store's end.
    std::optional<Clock::time_point> renamed;
    for (int i = 0; i < 200 && !(renamed = watch.RenamedAfter(changed)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!renamed) {
        std::fprintf(stderr, "bench_todisk: no rename of data.txt was seen\n");
        std::exit(1);
    }
    return {MsBetween(changed, *renamed), MsBetween(changed, stored)};
}

void Rest() {
    // A pause between trials, so that each change starts a fresh schedule.
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}

// The left button's events at `global`, as the window system sends them.
void Mouse(QWidget* w, QEvent::Type type, QPoint global) {
    QCursor::setPos(global);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void Print(const char* what, const Figures& renamed, const Figures& stored, double floorMs) {
    const double median = stored.Percentile(50);
    std::printf("%-34s to the rename: median %6.1f ms, 95th %6.1f ms; to the store's end "
                "(folder flushed): median %6.1f ms, 95th %6.1f ms\n",
                what, renamed.Percentile(50), renamed.Percentile(95), median,
                stored.Percentile(95));
    std::printf("%-34s median / (quiet period %d ms + floor median %.1f ms) = %.2fx; "
                "aim median <= %.0f ms: %s\n",
                "", SaveSchedule::QuietMs, floorMs, median / (SaveSchedule::QuietMs + floorMs),
                AimMs, median <= AimMs ? "OK" : "MISSED");
}

const char* FileSystemName(const QString& folder) {
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return "unknown";
    switch (info.f_type) {
    case 0xEF53:
        return "ext2/3/4";
    case 0x01021994:
        return "tmpfs (flushes cost nothing here)";
    case 0x9123683E:
        return "btrfs";
    case 0x58465342:
        return "xfs";
    case 0x794C7630:
        return "overlayfs";
    default:
        return "other";
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication qt(argc, argv);
    const int trials = argc > 1 ? std::max(5, std::atoi(argv[1])) : 40;
    QTemporaryDir temporary(
        argc > 2
            ? QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("bench_todisk-XXXXXX"))
            : QDir::tempPath() + QStringLiteral("/bench_todisk-XXXXXX"));
    if (!temporary.isValid()) {
        std::fprintf(stderr, "bench_todisk: cannot make a folder to save in\n");
        return 1;
    }
    const QString folder = temporary.path();

    TApplication application;
    application.SetExeNameForTesting(QDir(folder).filePath(QStringLiteral("wrenpad")));
    QStringList boxes;
    ErrorBox::SetRecorder([&boxes](const QString&, const QString& text) { boxes << text; });
    {
        HusenList = new THusenList();
        for (int i = 0; i < Notes; ++i)
            AddNote(TypicalNoteLines(i), 178, 49, false)
                ->move(200 + (i * 37) % 1600, 100 + (i * 53) % 900);
        HusenList->SaveNotes(QDir(folder).filePath(QStringLiteral("data.txt")));
        delete HusenList;
        HusenList = nullptr;
    }
    QCursor::setPos(0, 0);
    TraySeam::SetAvailable(true);
    application.Initialize();
    application.MainFormOnTaskBar = true;
    CreateProgramForms();
    // The notes as a start shows them, once the data file is read.
    FormMain->FinishLoadingNow();
    QCoreApplication::processEvents();

    std::printf("%d notes in %s (%s), %d trials; quiet period %d ms\n", Notes, qPrintable(folder),
                FileSystemName(folder), trials, SaveSchedule::QuietMs);

    // The floor: the same file written, flushed and renamed, nothing else.
    const QByteArray bytes = DataFileContent(HusenList->Records());
    Figures floor;
    for (int i = 0; i < trials; ++i) {
        const Clock::time_point start = Clock::now();
        WriteFileAtomically(QDir(folder).filePath(QStringLiteral("floor.txt")), bytes);
        floor.ms.push_back(MsBetween(start, Clock::now()));
    }
    const double floorMs = floor.Percentile(50);
    std::printf("%-34s median %6.1f ms, 95th %6.1f ms\n", "floor (write, flush, rename):", floorMs,
                floor.Percentile(95));

    RenameWatch watch(folder);
    AtomicFileSeam::SetBeforeSync(CountFlush);

    // A recolour of one note.
    Figures renamed, stored;
    for (int i = 0; i < trials; ++i) {
        Landing landing = ChangeAndWait(watch, [i] {
            HusenList->SelectById(HusenList->GetNote(i % Notes)->Form->Id);
            HusenList->SetCurrentColor(i % 2 ? 0x80FFFF : 0xFFC0C0);
        });
        renamed.ms.push_back(landing.renamedMs);
        stored.ms.push_back(landing.storedMs);
        Rest();
    }
    Print("a change (recolour):", renamed, stored, floorMs);

    // A drag of 20 steps, 16 ms apart, timed from its release.
    Figures dragRenamed, dragStored;
    int writesPerDrag = 0;
    for (int i = 0; i < std::max(5, trials / 4); ++i) {
        TFormHusen* note = HusenList->GetNote(i % Notes)->Form;
        const QPoint from = note->pos() + QPoint(5, 5);
        Mouse(note, QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 20; ++step) {
            Mouse(note, QEvent::MouseMove, from + QPoint(step * 3, step));
            QEventLoop loop;
            QTimer::singleShot(16, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const int before = flushed;
        Landing landing = ChangeAndWait(
            watch, [note] { Mouse(note, QEvent::MouseButtonRelease, QCursor::pos()); });
        writesPerDrag = std::max(writesPerDrag, flushed - before);
        dragRenamed.ms.push_back(landing.renamedMs);
        dragStored.ms.push_back(landing.storedMs);
        Rest();
    }
    Print("the end of a drag:", dragRenamed, dragStored, floorMs);
    std::printf("%-34s at most %d file(s) written per drag (aim 1)\n", "", writesPerDrag);
    std::fflush(stdout);

    AtomicFileSeam::SetBeforeSync(nullptr);
    application.DestroyForms();
    ErrorBox::SetRecorder(nullptr);
    if (!boxes.isEmpty()) {
        std::fprintf(stderr, "bench_todisk: error boxes: %s\n", qPrintable(boxes.join("; ")));
        return 1;
    }
    return 0;
}
