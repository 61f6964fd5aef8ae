// Drawing a note into its picture, plainly and anti-aliased, at a small, a
// medium and a large note size; and the 4 by 4 reduction alone beside a plain
// copy of the same number of bytes, the speed it should come close to.

#include "benchprogram.h"
#include "boxfilter.h"
#include "formhusen.h"
#include "husen.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

void NoteSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h"});
    b->Args({178, 33});   // a new note's size
    b->Args({400, 300});  // a long note
    b->Args({1000, 800}); // a note as large as anyone would make one
    b->Unit(benchmark::kMicrosecond);
}

template <bool antiAlias> void BM_Render(benchmark::State& state) {
    TFormHusen* note =
        AddNote(TypicalNoteLines(1), int(state.range(0)), int(state.range(1)), antiAlias);
    // The first drawing allocates the picture; the figures are for drawing again.
    antiAlias ? note->RenderAntiAliased() : note->RenderPlain();
    for (auto _ : state) {
        antiAlias ? note->RenderAntiAliased() : note->RenderPlain();
        // Image() completes the drawing still pending in the painter.
        benchmark::DoNotOptimize(note->RenderBitmap->Image().constBits());
    }
    HusenList->Clear();
}

void BM_RenderPlain(benchmark::State& state) {
    BM_Render<false>(state);
}
void BM_RenderAntiAliased(benchmark::State& state) {
    BM_Render<true>(state);
}

// The large picture of an output size: 4w by 4h pixels, 3 bytes each, rows packed.
std::vector<uint8_t> LargePicture(int w, int h) {
    std::vector<uint8_t> bytes(size_t(48) * w * h);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 31 + i / 7);
    return bytes;
}

void BM_BoxFilter(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint8_t> picture = LargePicture(w, h);
    const size_t rowBytes = size_t(12) * w;
    for (auto _ : state) {
        BoxFilter4x4InPlace(w, h, [&](int row) { return picture.data() + row * rowBytes; });
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.size()));
}

// The same number of source bytes copied into a separate buffer.
void BM_Memcpy(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint8_t> picture = LargePicture(w, h);
    std::vector<uint8_t> copy(picture.size(), 0);
    for (auto _ : state) {
        std::memcpy(copy.data(), picture.data(), picture.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.size()));
}

} // namespace

BENCHMARK(BM_RenderPlain)->Apply(NoteSizes);
BENCHMARK(BM_RenderAntiAliased)->Apply(NoteSizes);
BENCHMARK(BM_BoxFilter)->Apply(NoteSizes);
BENCHMARK(BM_Memcpy)->Apply(NoteSizes);

int main(int argc, char** argv) {
    return RunBenchmarksInProgram(argc, argv);
}
