/*
 * Sets up the program without a display for Google Benchmark and supplies notes to measure. The
 * global note list exists only while the benchmarks run, so AddNote must be called from within
 * them; TypicalNoteLines needs no such setup.
 */
#include "benchprogram.h"

#include "application.h"
#include "formhusen.h"
#include "husen.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int RunBenchmarksInProgram(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Before the QApplication exists, or Qt would look for a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication qt(argc, argv);
    TApplication application;
    application.Initialize();
    HusenList = new THusenList();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleted while both application objects still exist; they are destroyed at the return.
    delete HusenList;
    HusenList = nullptr;
    return 0;
}

QStringList TypicalNoteLines(int seed) {
    static const char* const words[] = {"call",    "the",    "dentist", "about",  "Tuesday", "buy",
                                        "milk",    "bread",  "and",     "coffee", "review",  "pull",
                                        "request", "before", "lunch",   "water",  "plants"};
    constexpr int wordCount = sizeof(words) / sizeof(words[0]);
    QStringList lines;
    QString line;
    int length = 0;
    for (int i = 0; length < 100; ++i) {
        // Steps of 3 through 17 words visit each one before repeating, as the two numbers share no
        // factor. Seeds 17 apart give the same lines.
        QString word = QString::fromLatin1(words[(seed * 7 + i * 3) % wordCount]);
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        line += word;
        length += word.size() + 1;
        // With seed 0 the line has exactly 30 characters after "request", so it goes on and breaks
        // after "water" at 36.
        if (line.size() > 30) {
            lines << line;
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

TFormHusen* AddNote(const QStringList& lines, int width, int height, bool antiAlias) {
    TFormHusen* note = HusenList->Add()->Form;
    note->Lines = lines;
    note->resize(width, height);
    note->SetColor(0xC0FFFF); // light yellow
    note->AntiAlias = antiAlias;
    return note;
}
