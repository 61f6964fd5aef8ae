// Helper for the crash test: rewrites a notes file again and again, one
// generation after the other from FIRST on, until it has written COUNT
// generations (0: until it is killed).
//
// Around each store it prints "storing G" and "stored G MICROSECONDS", so that
// the test can aim its kill at the store and knows how long one takes.
//
// Usage: ini_writer FILE NOTES FIRST COUNT

#include "crashcontent.h"
#include "errors.h"
#include "inifile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FILE NOTES FIRST COUNT\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int notes = std::atoi(argv[2]);
    const int first = std::atoi(argv[3]);
    const int count = std::atoi(argv[4]);

    try {
        for (int generation = first; count == 0 || generation < first + count; ++generation) {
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
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
