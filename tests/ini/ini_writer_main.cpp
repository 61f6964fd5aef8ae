// Helper for the crash test: rewrites a notes file again and again, one
// generation after the other from FIRST on, until it has written COUNT
// generations (0: until it is killed).
//
// Around each store it prints "storing G" and "stored G MICROSECONDS", so that
// the test can aim its kill at the store and knows how long one takes.
//
// MODE "direct" stores each generation in turn, as the exit does. MODE "queued"
// saves as the program does while it runs: new generations keep coming every
// couple of milliseconds and go to the saving thread, which stores the latest
// one whenever it is free (most generations are never stored).
//
// Usage: ini_writer FILE NOTES FIRST COUNT [MODE]

#include "crashcontent.h"
#include "errors.h"
#include "inifile.h"
#include "savequeue.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Store(const QString& path, int generation, int notes) {
    TIniFile ini(path, TIniFile::Mode::Fresh);
    crashcontent::WriteGeneration(ini, generation, notes);

    std::printf("storing %d\n", generation);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    ini.UpdateFile();
    const auto took = std::chrono::steady_clock::now() - start;
    std::printf("stored %d %lld\n", generation,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    std::fflush(stdout);
}

int Queued(const QString& path, int notes, int first, int count) {
    std::atomic<int> lastStored{first - 1};
    QStringList failures;
    SaveQueue queue([&failures](const QStringList& outcome) { failures << outcome; });
    for (int generation = first; count == 0 || generation < first + count; ++generation) {
        queue.Submit([&, generation] {
            Store(path, generation, notes);
            lastStored = generation;
            return QStringList();
        });
        QThread::msleep(2);
        QCoreApplication::processEvents();
        if (!failures.isEmpty()) {
            break;
        }
    }
    // A run that ends on its own waits until its last generation is stored.
    while (failures.isEmpty() && lastStored.load() < first + count - 1) {
        QThread::msleep(2);
        QCoreApplication::processEvents();
    }
    queue.Stop();
    if (!failures.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failures.join('\n')));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s FILE NOTES FIRST COUNT [direct|queued]\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int notes = std::atoi(argv[2]);
    const int first = std::atoi(argv[3]);
    const int count = std::atoi(argv[4]);
    const bool queued = argc == 6 && std::strcmp(argv[5], "queued") == 0;

    if (queued) {
        return Queued(path, notes, first, count);
    }
    try {
        for (int generation = first; count == 0 || generation < first + count; ++generation) {
            Store(path, generation, notes);
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
