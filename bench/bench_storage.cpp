// The data file with 1,000 and 10,000 notes: reading it (the INI parse and the
// reads of each note section, without windows; and into the notes' values, as
// a merge reads it), loading it whole (which also makes, draws and shows a
// window per note), and saving it.

#include "benchprogram.h"
#include "encodedtext.h"
#include "formhusen.h"
#include "husen.h"
#include "inifile.h"
#include "savestate.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

// Notes as people leave them: spread over the screen, in a handful of colours,
// a few translucent or anti-aliased, sized to about 100 characters of text.
void AddTypicalNotes(int count) {
    static const TColor colors[] = {0xC0FFFF, 0xC0FFC0, 0xFFE0C0, 0xE0C0FF, 0xFFFFFF};
    for (int i = 0; i < count; ++i) {
        QStringList lines = TypicalNoteLines(i);
        TFormHusen* note =
            AddNote(lines, 178 + (i % 5) * 20, 10 + 13 * int(lines.size()), i % 10 == 0);
        note->move((i * 37) % 1800, (i * 53) % 1000);
        note->SetColor(colors[i % 5]);
        if (i % 5 == 0) {
            note->SetAlphaBlendValue(200);
            note->SetAlphaBlend(true);
        }
        TFont font = note->Font();
        font.SetSize(8 + i % 4);
        note->SetFont(font);
    }
}

// A data file of `count` notes, written once by the program itself.
QString DataFile(int count) {
    static std::map<int, QString> files;
    auto found = files.find(count);
    if (found != files.end())
        return found->second;
    QString path = Folder().filePath(QStringLiteral("data-%1.txt").arg(count));
    HusenList->Clear();
    AddTypicalNotes(count);
    HusenList->SaveNotes(path);
    HusenList->Clear();
    return files[count] = path;
}

void NoteCounts(benchmark::internal::Benchmark* b) {
    b->ArgName("notes")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
}
// Reading and saving are quick enough for a third point, which shows whether
// the growth from 1,000 to 10,000 notes goes on beyond.
void MoreNoteCounts(benchmark::internal::Benchmark* b) {
    NoteCounts(b);
    b->Arg(20000);
}

// The reads of loading a note, without its window: the same keys in the same order.
void BM_ParseNotes(benchmark::State& state) {
    const QString path = DataFile(int(state.range(0)));
    auto parse = [&path] {
        TIniFile ini(path);
        qint64 checksum = 0;
        for (int n = 0; ini.SectionExists(QString::number(n)); ++n) {
            const QString section = QString::number(n);
            for (const char* key : {"x", "y", "w", "h", "color", "alpha", "fontsize"})
                checksum += ini.ReadInteger(section, QLatin1String(key), -1);
            checksum += ini.ReadString(section, QStringLiteral("fontname"), QString()).size();
            const QString text = ini.ReadString(section, QStringLiteral("text"), QString());
            checksum += DecodeLines(text).size();
            checksum += ini.ReadBool(section, QStringLiteral("aa"), false);
        }
        return checksum;
    };
    // Once untimed: the first pass's heap growth would otherwise weigh on a
    // figure that, for the large file, rests on a pass or two.
    benchmark::DoNotOptimize(parse());
    for (auto _ : state)
        benchmark::DoNotOptimize(parse());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The data file read into the notes' values, as a merge with another
// program's change reads it (on the saving thread), from its bytes.
void BM_ReadNoteRecords(benchmark::State& state) {
    QFile file(DataFile(int(state.range(0))));
    if (!file.open(QIODevice::ReadOnly))
        state.SkipWithError("the data file cannot be read");
    const QByteArray bytes = file.readAll();
    benchmark::DoNotOptimize(ReadNoteRecords(bytes));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadNoteRecords(bytes));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole start-up load: a window per note, drawn and shown.
void BM_LoadNotes(benchmark::State& state) {
    const QString path = DataFile(int(state.range(0)));
    for (auto _ : state) {
        HusenList->LoadNotes(path);
        state.PauseTiming();
        if (HusenList->Count() != state.range(0))
            state.SkipWithError("the data file did not load completely");
        // Without an event loop the shown windows' posted events pile up, and
        // destroying each window would search them all; drop them first.
        QCoreApplication::removePostedEvents(nullptr);
        HusenList->Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Writing the data file at exit, from notes read out of a data file.
void BM_SaveNotes(benchmark::State& state) {
    const int count = int(state.range(0));
    const QString source = DataFile(count);
    HusenList->Clear();
    {
        TIniFile ini(source);
        for (int n = 0; n < count; ++n)
            HusenList->Add()->LoadFromIni(ini, QString::number(n));
    }
    const QString path = Folder().filePath(QStringLiteral("saved.txt"));
    for (auto _ : state)
        HusenList->SaveNotes(path);
    HusenList->Clear();
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_ParseNotes)->Apply(MoreNoteCounts);
BENCHMARK(BM_ReadNoteRecords)->Apply(NoteCounts);
BENCHMARK(BM_LoadNotes)->Apply(NoteCounts);
BENCHMARK(BM_SaveNotes)->Apply(MoreNoteCounts);

int main(int argc, char** argv) {
    return RunBenchmarksInProgram(argc, argv);
}
