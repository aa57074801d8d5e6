// Micro-benchmarks of the icon core: the 16-colour encoder, the parsed index and the icon source.
// The file benchmarks read BRISVANE_BENCH_FILE (e.g. Wine's shell32.dll); see bench/README.md.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "containers/IconIndex.h"
#include "containers/IconSource.h"
#include "images/IconImage.h"
#include "images/SixteenColorEncoder.h"
#include "support/ByteView.h"

namespace {

// Every pixel a different colour, so the nearest-colour search cannot ride on repeats.
brisvane::IconImage VariedImage(int size)
{
    brisvane::IconImage image = brisvane::IconImage::TrueColor(size, size);
    uint32_t state = 0x12345678u;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            state = state * 1664525u + 1013904223u;
            image.SetPixel(x, y, {static_cast<uint8_t>(state >> 24), static_cast<uint8_t>(state >> 16),
                                  static_cast<uint8_t>(state >> 8)});
            image.SetMaskBit(x, y, (x + y) % 7 == 0);
        }
    return image;
}

void BM_EncodeIconImage(benchmark::State& state)
{
    const brisvane::IconImage image = VariedImage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(brisvane::EncodeIconImage(image));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeIconImage)->Arg(32)->Arg(48);

// The file is read once, outside any timing; nullptr sends the benchmark to SkipWithError.
const char* BenchFile(benchmark::State& state)
{
    const char* path = std::getenv("BRISVANE_BENCH_FILE");
    if (!path || !*path)
        state.SkipWithError("BRISVANE_BENCH_FILE is not set");
    return path && *path ? path : nullptr;
}

std::vector<uint8_t> ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_IconIndexParse(benchmark::State& state)
{
    const char* path = BenchFile(state);
    if (!path)
        return;
    const std::vector<uint8_t> bytes = ReadAll(path);
    const brisvane::ByteView view(bytes.data(), bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(brisvane::IconIndex::Parse(view));
}
BENCHMARK(BM_IconIndexParse);

// Parse once, then every icon: what one extraction costs apart from file I/O and encoding.
void BM_IconIndexAllIcons(benchmark::State& state)
{
    const char* path = BenchFile(state);
    if (!path)
        return;
    const std::vector<uint8_t> bytes = ReadAll(path);
    const brisvane::ByteView view(bytes.data(), bytes.size());
    int count = 0;
    for (auto _ : state) {
        const brisvane::IconIndex index = brisvane::IconIndex::Parse(view);
        count = index.Count();
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(index.Icon(i));
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["icons"] = count;
}
BENCHMARK(BM_IconIndexAllIcons)->Unit(benchmark::kMicrosecond);

// A fresh source each round, as the command line has: map, parse, then the count and icon queries.
void BM_IconSourceAllIcons(benchmark::State& state)
{
    const char* path = BenchFile(state);
    if (!path)
        return;
    const std::string file = path;
    int count = 0;
    for (auto _ : state) {
        brisvane::IconSource source;
        count = source.Count(file);
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(source.Icon(file, i));
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["icons"] = count;
}
BENCHMARK(BM_IconSourceAllIcons)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
