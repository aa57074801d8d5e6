// Arbitrary bytes as a PNG: the faster path for 8-bit PNGs reads only what libpng reads, to the same
// rows, and hands nothing on from what it leaves to libpng.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "images/PlainPng.h"
#include "images/PngDecoder.h"

namespace {

struct Rows {
    int width = -1;
    int height = -1;
    std::vector<uint8_t> rgba;
};

template <typename Decode>
bool Collect(Rows& rows, const Decode& decode)
{
    return decode([&](int width, int height) { rows.width = width, rows.height = height; },
                  [&](const uint8_t* rgba) { rows.rgba.insert(rows.rgba.end(), rgba, rgba + 4 * static_cast<size_t>(rows.width)); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const brisvane::ByteView bytes(data, size);
    Rows plain, reference;
    const bool read = Collect(plain, [&](const auto& begin, const auto& row) {
        return brisvane::ReadPlainPng(bytes, begin, row);
    });
    if (!read) {
        if (plain.width != -1 || !plain.rgba.empty())
            std::abort(); // rows handed on from a PNG left to libpng
        return 0;
    }
    const bool libpng = Collect(reference, [&](const auto& begin, const auto& row) {
        return brisvane::DecodePngRowsWithLibpng(bytes, begin, row);
    });
    if (!libpng || plain.width != reference.width || plain.height != reference.height || plain.rgba != reference.rgba)
        std::abort();
    return 0;
}
