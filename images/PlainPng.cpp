#include "PlainPng.h"

#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisvane {
namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t MaxChunkLength = 8000000; // libpng refuses longer chunks of its own accord
constexpr uint8_t GreyAlpha = 4, Rgba = 6; // the colour types read here, at 8 bits a sample

uint32_t BigEndian(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

bool IsLetter(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct ChunkHeader {
    uint32_t length = 0;
    uint8_t type[4] = {};
    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    bool Critical() const { return type[0] >= 'A' && type[0] <= 'Z'; }
};

// The chunks of one PNG, read in order through the reader.
class Chunks {
public:
    Chunks(uint64_t size, const PngByteReader& read) : size_(size), read_(read) {}

    uint64_t At() const { return at_; }
    bool Signature()
    {
        uint8_t bytes[8];
        if (!Read(0, 8, bytes) || std::memcmp(bytes, brisvane::Signature, 8) != 0)
            return false;
        at_ = 8;
        return true;
    }
    // The next chunk's header, when it is all there and well formed.
    bool Header(ChunkHeader& header)
    {
        uint8_t bytes[8];
        if (!Read(at_, 8, bytes))
            return false;
        header.length = BigEndian(bytes);
        std::memcpy(header.type, bytes + 4, 4);
        for (uint8_t c : header.type)
            if (!IsLetter(c))
                return false;
        return header.length <= MaxChunkLength && size_ - at_ - 8 >= uint64_t{header.length} + 4;
    }
    // The data of the chunk whose header was just read, appended to `data`, and its CRC checked;
    // moves on to the next chunk.
    bool Data(const ChunkHeader& header, std::vector<uint8_t>& data)
    {
        const size_t start = data.size();
        data.resize(start + header.length + 4);
        if (!Read(at_ + 8, header.length + 4, data.data() + start))
            return false;
        const uint32_t stored = BigEndian(data.data() + start + header.length);
        data.resize(start + header.length);
        uint32_t crc = libdeflate_crc32(0, header.type, 4);
        crc = libdeflate_crc32(crc, data.data() + start, header.length);
        at_ += uint64_t{8} + header.length + 4;
        return crc == stored;
    }
    bool AtEnd() const { return size_ - at_ < 8; }

private:
    bool Read(uint64_t offset, uint64_t length, uint8_t* out) const
    {
        return offset <= size_ && length <= size_ - offset && read_(offset, static_cast<size_t>(length), out);
    }

    uint64_t size_;
    const PngByteReader& read_;
    uint64_t at_ = 0;
};

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// The zlib stream's window: zlib, under libpng, refuses a match further back than the window its
// header declares once that much has been written, where libdeflate looks only at what it wrote.
bool WindowHoldsAll(const std::vector<uint8_t>& stream, size_t inflated)
{
    if (stream.empty())
        return false;
    const unsigned windowBits = (stream[0] >> 4) + 8;
    return windowBits >= 15 || inflated <= size_t{1} << windowBits;
}

// Unfilters one row of `pixel`-byte pixels (2 or 4) in place; `previous` is the row above,
// unfiltered (zeros above the first). The pixel size is a constant so its copies are inlined.
template <size_t pixel>
void Unfilter(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes)
{
    switch (filter) {
    case 1: // Sub
        for (size_t i = pixel; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + row[i - pixel]);
        break;
    case 2: // Up
        for (size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + previous[i]);
        break;
    case 3: // Average
        for (size_t i = 0; i < pixel; ++i)
            row[i] = static_cast<uint8_t>(row[i] + (previous[i] >> 1));
        for (size_t i = pixel; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + ((row[i - pixel] + previous[i]) >> 1));
        break;
    case 4: { // Paeth
#if defined(__SSE2__)
        // A pixel at a time in 16-bit lanes: p = a + b - c, so |p - a| = |b - c|,
        // |p - b| = |a - c| and |p - c| = |(b - c) + (a - c)|; the nearest of a, b, c wins, in
        // that order on ties.
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = _mm_set1_epi16(0xFF);
        __m128i a = zero, c = zero;
        for (size_t i = 0; i < bytes; i += pixel) {
            uint32_t above = 0, filtered = 0;
            std::memcpy(&above, previous + i, pixel);
            std::memcpy(&filtered, row + i, pixel);
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(above)), zero);
            const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(filtered)), zero);
            const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
            const __m128i sum = _mm_add_epi16(bc, ac);
            const __m128i pa = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
            const __m128i pb = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
            const __m128i pc = _mm_max_epi16(sum, _mm_sub_epi16(zero, sum));
            const __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
            const __m128i takeA = _mm_cmpeq_epi16(least, pa);
            const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(least, pb));
            const __m128i takeC = _mm_andnot_si128(_mm_or_si128(takeA, takeB), _mm_set1_epi16(-1));
            const __m128i nearest = _mm_or_si128(_mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)),
                                                 _mm_and_si128(takeC, c));
            a = _mm_and_si128(_mm_add_epi16(x, nearest), low);
            c = b;
            const uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, zero)));
            std::memcpy(row + i, &out, pixel);
        }
#else
        for (size_t i = 0; i < bytes; ++i) {
            const int a = i >= pixel ? row[i - pixel] : 0;
            const int b = previous[i];
            const int c = i >= pixel ? previous[i - pixel] : 0;
            const int pa = b > c ? b - c : c - b, pb = a > c ? a - c : c - a;
            const int pc = a + b - 2 * c > 0 ? a + b - 2 * c : 2 * c - a - b;
            const int nearest = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            row[i] = static_cast<uint8_t>(row[i] + nearest);
        }
#endif
        break;
    }
    default: // None
        break;
    }
}

// The picture inflated, every row still filtered behind its filter type byte.
struct Inflated {
    uint32_t width = 0;
    uint32_t height = 0;
    size_t pixel = 0; // bytes a pixel: 2 grey and alpha, 4 RGBA
    size_t size = 0;
    std::unique_ptr<uint8_t[]> rows; // not zeroed first: the inflating fills it or fails
    std::vector<uint8_t> zeros;      // the row above the first
    std::vector<uint8_t> rgba;       // a grey row made RGBA
};

std::optional<Inflated> Inflate(uint64_t size, const PngByteReader& read)
{
    Chunks chunks(size, read);
    ChunkHeader header;
    std::vector<uint8_t> data;
    if (!chunks.Signature() || !chunks.Header(header) || !header.Is("IHDR") || header.length != 13 ||
        !chunks.Data(header, data))
        return std::nullopt;
    Inflated picture;
    picture.width = BigEndian(data.data());
    picture.height = BigEndian(data.data() + 4);
    const uint8_t depth = data[8], colorType = data[9];
    if (picture.width == 0 || picture.height == 0 || picture.width > MaxPngSide || picture.height > MaxPngSide ||
        depth != 8 || (colorType != GreyAlpha && colorType != Rgba) || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return std::nullopt;
    picture.pixel = colorType == Rgba ? 4 : 2;
    // Ancillary chunks change nothing libpng gives here (no gamma or colour handling is asked
    // for); any critical chunk but the image data is left to libpng.
    for (;;) {
        if (!chunks.Header(header))
            return std::nullopt;
        if (header.Is("IDAT"))
            break;
        if (header.Critical())
            return std::nullopt;
        data.clear();
        if (!chunks.Data(header, data))
            return std::nullopt;
    }
    std::vector<uint8_t> stream;
    while (header.Is("IDAT")) {
        if (!chunks.Data(header, stream))
            return std::nullopt;
        if (chunks.AtEnd() || !chunks.Header(header))
            break; // libpng reads no further once the stream is whole
    }

    const size_t stride = size_t{picture.width} * picture.pixel + 1;
    picture.size = stride * picture.height;
    picture.rows.reset(new uint8_t[picture.size]);
    if (!WindowHoldsAll(stream, picture.size))
        return std::nullopt;
    const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor)
        return std::nullopt;
    size_t used = 0, inflated = 0;
    if (libdeflate_zlib_decompress_ex(decompressor.get(), stream.data(), stream.size(), picture.rows.get(),
                                      picture.size, &used, &inflated) != LIBDEFLATE_SUCCESS ||
        used != stream.size() || inflated != picture.size)
        return std::nullopt;
    for (size_t y = 0; y < picture.height; ++y)
        if (picture.rows[stride * y] > 4)
            return std::nullopt;
    picture.zeros.resize(stride - 1);
    if (picture.pixel != 4)
        picture.rgba.resize(size_t{picture.width} * 4);
    return picture;
}

} // namespace

bool ReadPlainPng(uint64_t size, const PngByteReader& read, const PngRowsBegin& begin, const PngRow& row)
{
    std::optional<Inflated> picture;
    try {
        picture = Inflate(size, read);
    } catch (const std::bad_alloc&) {
        return false; // libpng tries with the memory it needs
    }
    if (!picture)
        return false;
    begin(static_cast<int>(picture->width), static_cast<int>(picture->height));
    const size_t rowBytes = size_t{picture->width} * picture->pixel;
    const uint8_t* previous = picture->zeros.data();
    for (size_t y = 0; y < picture->height; ++y) {
        uint8_t* line = picture->rows.get() + (rowBytes + 1) * y + 1;
        if (picture->pixel == 4) {
            Unfilter<4>(line[-1], line, previous, rowBytes);
            row(line);
        } else {
            Unfilter<2>(line[-1], line, previous, rowBytes);
            // Grey made RGB, as libpng's gray_to_rgb does.
            uint8_t* out = picture->rgba.data();
            for (size_t x = 0; x < picture->width; ++x, out += 4) {
                out[0] = out[1] = out[2] = line[2 * x];
                out[3] = line[2 * x + 1];
            }
            row(picture->rgba.data());
        }
        previous = line;
    }
    return true;
}

bool ReadPlainPng(ByteView bytes, const PngRowsBegin& begin, const PngRow& row)
{
    const PngByteReader read = [&](uint64_t offset, size_t length, uint8_t* out) {
        if (!bytes.Has(offset, length))
            return false;
        std::memcpy(out, bytes.data() + offset, length);
        return true;
    };
    return ReadPlainPng(bytes.size(), read, begin, row);
}

} // namespace brisvane
