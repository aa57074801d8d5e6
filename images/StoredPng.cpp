#include "StoredPng.h"

#include <cstdint>
#include <zlib.h>

#include "PngDecoder.h"
#include "support/Errors.h"

namespace brisvane {
namespace {

constexpr uint64_t SignatureSize = 8;
constexpr uint32_t Ihdr = 0x49484452, Iend = 0x49454E44;

uint32_t Big32(ByteView bytes, uint64_t at)
{
    return uint32_t{bytes.U8(at)} << 24 | uint32_t{bytes.U8(at + 1)} << 16 | uint32_t{bytes.U8(at + 2)} << 8 |
           bytes.U8(at + 3);
}

// libpng only warns of a wrong CRC in an ancillary chunk and reads on; a file written as stored
// would carry it, so every chunk is checked here.
bool ChunksAreWhole(ByteView png)
{
    try {
        if (Big32(png, SignatureSize + 4) != Ihdr || Big32(png, SignatureSize) != 13)
            return false;
        for (uint64_t at = SignatureSize;;) {
            const uint64_t length = Big32(png, at);
            const uint32_t type = Big32(png, at + 4);
            const ByteView chunk = png.Sub(at + 4, 4 + length); // type and data
            if (crc32(0, chunk.data(), static_cast<uInt>(chunk.size())) != Big32(png, at + 8 + length))
                return false;
            if (type == Iend)
                return true;
            at += 12 + length;
        }
    } catch (const EReadError&) {
        return false; // cut short before IEND
    }
}

} // namespace

std::optional<int> StoredPngPixelBits(ByteView head)
{
    if (head.size() < StoredPngHeadSize || !IsPng(head) || Big32(head, SignatureSize + 4) != Ihdr)
        return std::nullopt;
    constexpr uint64_t DepthAt = 24, ColorTypeAt = 25;
    int samples = 0;
    switch (head.U8(ColorTypeAt)) {
    case 0: samples = 1; break; // grey
    case 2: samples = 3; break; // RGB
    case 3: samples = 1; break; // palette
    case 4: samples = 2; break; // grey and alpha
    case 6: samples = 4; break; // RGBA
    default: return std::nullopt;
    }
    return head.U8(DepthAt) * samples;
}

bool PngWritableAsStored(ByteView png)
{
    // Not decoded: inflating every stored picture to check it would cost more than the export
    // itself, and a picture whose chunks are whole is the author's to keep, as icotool keeps it.
    return IsPng(png) && ChunksAreWhole(png);
}

} // namespace brisvane
