// The conversion's inner step: load one 32 x 32 icon file, render it with its frame, save the
// 2102-byte bitmap. The target is at least 20 000 a second on one core. Files go to
// BRISVANE_BENCH_DIR, else /dev/shm (so that the program is measured, not the disk's journal),
// else /tmp.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bitmaps/RenderIconFile.h"
#include "icons/DrawableIcon.h"

namespace {

void BM_LoadRenderSave(benchmark::State& state)
{
    const char* base = std::getenv("BRISVANE_BENCH_DIR");
    if (!base)
        base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string folderName = std::string(base) + "/brisvane-bench-XXXXXX";
    char* folder = folderName.data();
    if (!mkdtemp(folder)) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string icon = std::string(folder) + "/icon.ico";
    const std::string bitmap = std::string(folder) + "/icon.bmp";
    // An icon file as the extraction writes them: 32 x 32, 16 colours, a masked corner.
    brisvane::IconImage image = brisvane::IconImage::TrueColor(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            image.SetPixel(x, y, {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 128});
            image.SetMaskBit(x, y, x + y < 8);
        }
    brisvane::DrawableIcon writer;
    writer.SetImage(image);
    writer.SaveIconFile(icon);

    brisvane::BitmapCanvas buffer;
    const bool save = state.range(0) != 0;
    for (auto _ : state) {
        brisvane::RenderIconFile(buffer, icon, 61, 41);
        if (save)
            buffer.SaveBitmapFile(bitmap);
        else
            benchmark::DoNotOptimize(buffer.EncodeBitmapFile());
    }
    state.SetItemsProcessed(state.iterations());
    unlink(icon.c_str());
    unlink(bitmap.c_str());
    rmdir(folder);
}
// Argument 1 saves each time over the same file; 0 only encodes the bitmap in memory.
BENCHMARK(BM_LoadRenderSave)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
