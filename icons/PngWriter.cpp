/*
 * Builds PNG bytes. EncodePng runs libpng's simplified writer twice: first with no buffer to learn
 * the size, then into a buffer of that size, trimming to what was written. CriticalChunksOfRgbaPng
 * walks a stored PNG's chunks from the signature on. It copies IHDR, IDAT and IEND after checking
 * their CRCs and drops every other chunk.
 */
#include "PngWriter.h"

#include <cstring>
#include <png.h>
#include <zlib.h>

#include "Errors.h"

namespace brisvane {

std::vector<uint8_t> EncodePng(const RgbaImage& image)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The simplified writer reports failures in the struct and frees its own state.
    png_alloc_size_t size = 0;
    // With a null buffer, libpng only reports the needed size in `size`.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
        throw EOutOfMemory();
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr))
        throw EOutOfMemory();
    // The second call sets `size` to the bytes actually written, which may be fewer than the first
    // estimate.
    bytes.resize(size);
    return bytes;
}

std::optional<std::vector<uint8_t>> CriticalChunksOfRgbaPng(ByteView png)
{
    constexpr uint64_t SignatureSize = 8;
    auto big32 = [&png](uint64_t at) {
        return uint32_t{png.U8(at)} << 24 | uint32_t{png.U8(at + 1)} << 16 | uint32_t{png.U8(at + 2)} << 8 |
               png.U8(at + 3);
    };
    try {
        // IHDR comes first: width, height, bit depth 8, colour type 6 (RGBA), interlace 0.
        if (big32(SignatureSize + 4) != 0x49484452 || big32(SignatureSize) != 13 ||
            png.U8(SignatureSize + 16) != 8 || png.U8(SignatureSize + 17) != 6 || png.U8(SignatureSize + 20) != 0)
            return std::nullopt;
        std::vector<uint8_t> out(png.data(), png.data() + SignatureSize);
        bool haveData = false;
        // The loop ends only at IEND, a bad CRC or a read error.
        for (uint64_t at = SignatureSize;;) {
            const uint64_t length = big32(at);
            const uint32_t type = big32(at + 4);
            const ByteView chunk = png.Sub(at, 12 + length); // length, type, data, CRC
            const bool kept = type == 0x49484452 || type == 0x49444154 || type == 0x49454E44; // IHDR, IDAT, IEND
            if (kept) {
                // The CRC covers type and data, the 4 + length bytes after the length field; for
                // IEND, with length 0, that is just its 4 type bytes.
                if (crc32(0, chunk.data() + 4, static_cast<uInt>(4 + length)) != big32(at + 8 + length))
                    return std::nullopt;
                out.insert(out.end(), chunk.data(), chunk.data() + chunk.size());
            }
            // IDAT is tracked across chunks, so a file that reaches IEND with no image data is
            // refused.
            haveData = haveData || type == 0x49444154;
            if (type == 0x49454E44)
                return haveData ? std::optional<std::vector<uint8_t>>(std::move(out)) : std::nullopt;
            at += 12 + length;
        }
    } catch (const EReadError&) {
        return std::nullopt; // cut short before IEND
    }
}

} // namespace brisvane
