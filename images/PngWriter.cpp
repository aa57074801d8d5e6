#include "PngWriter.h"

#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <new>

#include "support/Errors.h"

namespace brisvane {
namespace {

// Level 1 of libdeflate with no row filter: icons are flat colours and transparent borders,
// which deflate's matches take better unfiltered, and the pictures are small enough that a
// higher level buys a few percent of size for several times the time.
constexpr int DeflateLevel = 1;

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t ColorTypeRgba = 6;
constexpr uint8_t SrgbPerceptual = 0;

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

void PutBigEndian(uint8_t* out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

// A chunk of `length` data bytes whose data is already in place after its 8-byte header at `at`:
// fills in the header and appends the CRC of type and data.
void SealChunk(std::vector<uint8_t>& png, size_t at, const char* type, uint32_t length)
{
    PutBigEndian(png.data() + at, length);
    std::memcpy(png.data() + at + 4, type, 4);
    uint8_t crc[4];
    PutBigEndian(crc, libdeflate_crc32(0, png.data() + at + 4, size_t{length} + 4));
    png.insert(png.end(), crc, crc + 4);
}

size_t OpenChunk(std::vector<uint8_t>& png, size_t length)
{
    const size_t at = png.size();
    png.resize(at + 8 + length);
    return at;
}

} // namespace

// The chunks libpng's simplified writer gave: IHDR, sRGB (perceptual), IDAT, IEND; every row
// with filter type 0.
std::vector<uint8_t> EncodePng(const RgbaImage& image)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        throw EOutOfMemory(); // what the simplified writer reported for such an image
    try {
        const size_t rowBytes = static_cast<size_t>(image.width) * 4;
        const size_t height = static_cast<size_t>(image.height);
        // The compressor first, the largest block: it takes the room the decoded picture left.
        const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
            libdeflate_alloc_compressor(DeflateLevel));
        if (!compressor)
            throw EOutOfMemory();
        // Each row behind its filter type byte; neither buffer is zeroed first.
        const size_t rawSize = (rowBytes + 1) * height;
        const std::unique_ptr<uint8_t[]> rows(new uint8_t[rawSize]);
        for (size_t y = 0; y < height; ++y) {
            rows[(rowBytes + 1) * y] = 0;
            std::memcpy(rows.get() + (rowBytes + 1) * y + 1, image.rgba.data() + rowBytes * y, rowBytes);
        }
        const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawSize);
        if (bound > 0x7FFFFFFF)
            throw EOutOfMemory();
        const std::unique_ptr<uint8_t[]> stream(new uint8_t[bound]);
        const size_t deflated = libdeflate_zlib_compress(compressor.get(), rows.get(), rawSize, stream.get(), bound);
        if (deflated == 0)
            throw EOutOfMemory();

        std::vector<uint8_t> png(Signature, Signature + sizeof Signature);
        png.reserve(sizeof Signature + 25 + 13 + 12 + deflated + 12);
        const size_t header = OpenChunk(png, 13);
        uint8_t* field = png.data() + header + 8;
        PutBigEndian(field, static_cast<uint32_t>(image.width));
        PutBigEndian(field + 4, static_cast<uint32_t>(image.height));
        field[8] = 8; // bits a sample
        field[9] = ColorTypeRgba;
        field[10] = field[11] = field[12] = 0; // deflate, adaptive filtering, not interlaced
        SealChunk(png, header, "IHDR", 13);
        const size_t srgb = OpenChunk(png, 1);
        png[srgb + 8] = SrgbPerceptual;
        SealChunk(png, srgb, "sRGB", 1);
        const size_t data = OpenChunk(png, deflated);
        std::memcpy(png.data() + data + 8, stream.get(), deflated);
        SealChunk(png, data, "IDAT", static_cast<uint32_t>(deflated));
        const size_t end = OpenChunk(png, 0);
        SealChunk(png, end, "IEND", 0);
        return png;
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

} // namespace brisvane
