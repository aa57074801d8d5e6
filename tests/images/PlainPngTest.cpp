// The faster path for 8-bit RGBA and grey + alpha PNGs reads exactly what libpng reads, to the same pixels, and
// leaves every other PNG, and every PNG it is not sure of, to libpng untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <png.h>
#include <stdexcept>
#include <string>
#include <zlib.h>

#include "images/PlainPng.h"
#include "images/PngDecoder.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

// One decoded picture as either reader hands it on: the size from the first callback, then rows
// appended in order, four bytes a pixel. Equality takes width, height and every sample.
struct Rows {
    int width = 0;
    int height = 0;
    Bytes rgba;
    bool operator==(const Rows& other) const
    {
        return width == other.width && height == other.height && rgba == other.rgba;
    }
};

// gtest prints this for a Rows in failure messages: the size and the sum of all samples, a short
// fingerprint instead of every byte.
void PrintTo(const Rows& rows, std::ostream* out)
{
    *out << rows.width << " x " << rows.height << ", sample sum " << std::accumulate(rows.rgba.begin(), rows.rgba.end(), 0u);
}

// What the faster path hands on; nothing when it leaves the PNG to libpng, and then it must not
// have called anything.
std::optional<Rows> ReadPlain(const Bytes& png)
{
    Rows rows;
    // Set by either callback, so a PNG that is left to libpng after part of it was already handed
    // on is caught below.
    bool called = false;
    const bool read = ReadPlainPng(
        ByteView(png.data(), png.size()),
        [&](int width, int height) {
            called = true;
            rows.width = width;
            rows.height = height;
        },
        [&](const uint8_t* rgba) {
            called = true;
            // Each row adds 4 * width bytes, using the width the size callback stored, so that
            // callback has to come before any row.
            rows.rgba.insert(rows.rgba.end(), rgba, rgba + 4 * static_cast<size_t>(rows.width));
        });
    // ReadPlainPng returning false means the PNG is left to libpng; the test then requires that no
    // size or row reached the caller first.
    if (!read) {
        EXPECT_FALSE(called) << "rows handed on from a PNG left to libpng";
        return std::nullopt;
    }
    return rows;
}

std::optional<Rows> ReadWithLibpng(const Bytes& png)
{
    Rows rows;
    const bool read = DecodePngRowsWithLibpng(
        ByteView(png.data(), png.size()),
        [&](int width, int height) {
            rows.width = width;
            rows.height = height;
        },
        [&](const uint8_t* rgba) { rows.rgba.insert(rows.rgba.end(), rgba, rgba + 4 * static_cast<size_t>(rows.width)); });
    if (!read)
        return std::nullopt;
    return rows;
}

// A fixed sequence for each seed from a linear congruential step, keeping bits 16 to 23 of the
// state; the same seed always gives the same bytes.
Bytes VariedSamples(size_t count, uint32_t seed)
{
    Bytes samples(count);
    for (uint8_t& sample : samples) {
        seed = seed * 1103515245u + 12345u;
        sample = static_cast<uint8_t>(seed >> 16);
    }
    return samples;
}

// Flat runs, repeated rows and noise: every predictor's ties and wraps.
Bytes MixedSamples(int width, int height, size_t pixel = 4)
{
    const size_t rowBytes = static_cast<size_t>(width) * pixel;
    Bytes samples = VariedSamples(rowBytes * static_cast<size_t>(height), 5);
    for (size_t at = 0; at < samples.size(); ++at) {
        const size_t x = at % rowBytes, y = at / rowBytes;
        // Since rowBytes is a multiple of pixel, at % pixel is the channel. Bands 12 bytes wide
        // over three rows get one value per channel, for example channel * 7 in rows 0 to 2, so
        // Sub and Up see zeros; 8-byte bands stepping along a diagonal are 255; the rest stays
        // noise.
        if ((x / 12 + y / 3) % 3 == 0)
            samples[at] = static_cast<uint8_t>(y / 3 * 40 + at % pixel * 7);
        else if ((x / 8 + y) % 4 == 0)
            samples[at] = 255;
    }
    return samples;
}

// Indexed by PNG filter type, 0 to 4, only to name the cases.
const char* const FilterNames[] = {"None", "Sub", "Up", "Average", "Paeth"};

struct ReadCase {
    std::string name;
    Bytes png;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

// Five sizes, from a single pixel to 256 by 256; for each, RGBA and grey + alpha at 8 bits with
// each filter type on every row, plus two written by libpng: 60 cases.
std::vector<ReadCase> ReadCases()
{
    std::vector<ReadCase> cases;
    const std::pair<int, int> sizes[] = {{1, 1}, {255, 3}, {3, 255}, {17, 9}, {256, 256}};
    for (const auto& [width, height] : sizes) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        for (int filter = 0; filter < 5; ++filter) {
            cases.push_back({FilterNames[filter] + std::string("Rows") + size,
                             MakeRawPng(width, height, 8, 6, MixedSamples(width, height), {}, filter)});
            cases.push_back({"GreyAlpha" + std::string(FilterNames[filter]) + "Rows" + size,
                             MakeRawPng(width, height, 8, 4, MixedSamples(width, height, 2), {}, filter)});
        }
        // libpng's own writer, choosing a filter for each row, with gAMA and tEXt chunks
        cases.push_back({"LibpngFilters" + size, MakePngOfLayout(width, height, {6, 8, false, PNG_ALL_FILTERS, 4})});
        cases.push_back(
            {"GreyAlphaLibpngFilters" + size, MakePngOfLayout(width, height, {4, 8, false, PNG_ALL_FILTERS, 2})});
    }
    return cases;
}

class PlainPngReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PlainPngReads, AsLibpng)
{
    const Bytes& png = GetParam().png;
    const auto plain = ReadPlain(png);
    ASSERT_TRUE(plain);
    const auto reference = ReadWithLibpng(png);
    ASSERT_TRUE(reference);
    EXPECT_EQ(*plain, *reference);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlainPngReads, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Grey, RGB, palette and 16-bit layouts, and interlaced RGBA and grey + alpha at 8 bits, each 9 by
// 7: shapes outside the faster path.
std::vector<ReadCase> OtherShapes()
{
    std::vector<ReadCase> cases;
    const PngLayout layouts[] = {{0, 1},  {0, 8},  {0, 16}, {2, 8},  {2, 16}, {3, 1},
                                 {3, 8},  {4, 16}, {6, 16}, {6, 8, true}, {4, 8, true}};
    for (const PngLayout& layout : layouts)
        cases.push_back({"Type" + std::to_string(layout.colorType) + "Depth" + std::to_string(layout.bitDepth) +
                             (layout.interlaced ? "Interlaced" : ""),
                         MakePngOfLayout(9, 7, layout)});
    return cases;
}

class PlainPngLeaves : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PlainPngLeaves, ToLibpng)
{
    // libpng still reads each one, so the faster path leaves them for their layout, not for
    // damage.
    EXPECT_FALSE(ReadPlain(GetParam().png));
    EXPECT_TRUE(ReadWithLibpng(GetParam().png));
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlainPngLeaves, ::testing::ValuesIn(OtherShapes()),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Chunk by chunk, to take apart and put together again.
struct Chunk {
    std::string type;
    Bytes data;
};

// Walks from byte 8, past the signature; each chunk is a 4-byte big-endian length, a 4-byte type,
// the data and a 4-byte CRC, 12 + length bytes. CRCs are dropped, since Joined computes them
// again.
std::vector<Chunk> ChunksOf(const Bytes& png)
{
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = size_t{png[at]} << 24 | size_t{png[at + 1]} << 16 | size_t{png[at + 2]} << 8 | png[at + 3];
        chunks.push_back({std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                          Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 8), png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))});
        at += 12 + length;
    }
    return chunks;
}

void PutBigEndian(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The signature, then each chunk with a CRC computed over its type and data, so a chunk edited
// before joining keeps a matching CRC; a wrong CRC has to be made by flipping bytes after joining,
// as badCrc does.
Bytes Joined(const std::vector<Chunk>& chunks)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Chunk& chunk : chunks) {
        PutBigEndian(png, static_cast<uint32_t>(chunk.data.size()));
        Bytes typed(chunk.type.begin(), chunk.type.end());
        typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
        png.insert(png.end(), typed.begin(), typed.end());
        PutBigEndian(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    }
    return png;
}

// 40 by 30 RGBA at 8 bits with the Paeth filter: each raw row is one filter byte and 160 sample
// bytes, the 161 used below. The offsets below take its chunks as IHDR, then one IDAT.
Bytes Sample()
{
    return MakeRawPng(40, 30, 8, 6, MixedSamples(40, 30), {}, 4);
}

// The sample's chunks with its image data changed by `change`.
Bytes WithStream(const std::function<void(Bytes&)>& change)
{
    auto chunks = ChunksOf(Sample());
    change(chunks[1].data);
    return Joined(chunks);
}

// Inflates into at most 1 MiB, ample for the sample's 30 * 161 = 4830 raw bytes; a damaged or
// larger stream throws.
Bytes Inflated(const Bytes& stream)
{
    uLongf size = 1 << 20;
    Bytes out(size);
    if (uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
        throw std::runtime_error("inflate");
    out.resize(size);
    return out;
}

Bytes Deflated(const Bytes& raw, int windowBits)
{
    z_stream z{};
    // Level 9 and memory level 9; windowBits sets a window of 2^windowBits bytes, so 13 gives
    // 8192, more than the 4830 raw bytes, and 9 gives 512, less.
    deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, static_cast<uLong>(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct EdgeCase {
    std::string name;
    Bytes png;
    bool plain; // read here, rather than left to libpng
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<EdgeCase> EdgeCases()
{
    const Bytes sample = Sample();
    const auto chunks = ChunksOf(sample);
    auto changed = [&](const std::function<void(std::vector<Chunk>&)>& change) {
        auto copy = chunks;
        change(copy);
        return Joined(copy);
    };
    const Bytes stream = chunks[1].data;
    const Bytes raw = Inflated(stream);
    Bytes badCrc = sample;
    // 8 signature bytes and the 25-byte IHDR chunk put IDAT at 33 and its data at 41, so this is
    // its third data byte.
    badCrc[8 + 25 + 10] ^= 1; // inside the IDAT chunk's data: its CRC no longer matches
    Bytes badHeaderCrc = sample;
    // 8 + 8 + 13 = 29: past the signature, IHDR's length and type and its 13 data bytes, the first
    // byte of its CRC.
    badHeaderCrc[8 + 8 + 13] ^= 1; // the IHDR chunk's CRC
    return {
        {"ImageDataSplitInThree", changed([&](auto& c) {
             c.erase(c.begin() + 1);
             // PNG image data may run over consecutive IDAT chunks, an empty one among them; read
             // here, they must join into the one stream.
             c.insert(c.begin() + 1, {{"IDAT", Bytes(stream.begin(), stream.begin() + 10)},
                                      {"IDAT", {}},
                                      {"IDAT", Bytes(stream.begin() + 10, stream.end())}});
         }),
         true},
        {"AncillaryChunksAround", changed([&](auto& c) {
             c.insert(c.begin() + 1, {{"tEXt", {'a', 0, 'b'}}, {"gAMA", {0, 1, 0x86, 0xA0}}, {"tRNS", {0, 1}}});
             c.insert(c.end() - 1, Chunk{"zzZz", {1, 2, 3}});
         }),
         true},
        {"NoEndChunk", changed([&](auto& c) { c.pop_back(); }), true},
        {"SmallWindowHoldingAll", WithStream([&](Bytes& s) { s = Deflated(raw, 13); }), true},
        {"WindowSmallerThanPicture", WithStream([&](Bytes& s) { s = Deflated(raw, 9); }), false},
        {"ImageDataCrcWrong", badCrc, false},
        {"HeaderCrcWrong", badHeaderCrc, false},
        {"AncillaryCrcWrong", [&] {
             Bytes png = changed([&](auto& c) { c.insert(c.begin() + 1, Chunk{"tEXt", {'a', 0, 'b'}}); });
             // The tEXt chunk now starts at 33, so 42 is its second data byte.
             png[8 + 25 + 9] ^= 1; // inside the tEXt chunk's data
             return png;
         }(),
         false},
        {"ChecksumWrong", WithStream([](Bytes& s) { s.back() ^= 1; }), false},
        {"StreamCutShort", WithStream([&](Bytes& s) { s = Deflated(Bytes(raw.begin(), raw.end() - 161), 15); }), false},
        {"StreamTooLong", WithStream([&](Bytes& s) {
             // One row of 161 bytes too many; the cut-short case above lacks the last 161 instead.
             Bytes more = raw;
             more.insert(more.end(), raw.begin(), raw.begin() + 161);
             s = Deflated(more, 15);
         }),
         false},
        {"BytesAfterStream", WithStream([](Bytes& s) { s.push_back(0); }), false},
        {"FilterTypeFive", WithStream([&](Bytes& s) {
             Bytes bad = raw;
             // 161 * 7 is the first byte of row 7, its filter type; PNG defines types 0 to 4 only.
             bad[161 * 7] = 5;
             s = Deflated(bad, 15);
         }),
         false},
        {"PaletteChunk", changed([&](auto& c) { c.insert(c.begin() + 1, Chunk{"PLTE", {1, 2, 3}}); }), false},
        {"UnknownCriticalChunk", changed([&](auto& c) { c.insert(c.begin() + 1, Chunk{"ZZZZ", {1}}); }), false},
        {"ChunkNameNotLetters", changed([&](auto& c) { c.insert(c.begin() + 1, Chunk{"te1t", {1}}); }), false},
        {"NoImageData", changed([&](auto& c) { c.erase(c.begin() + 1); }), false},
        {"WiderThanDecoded", MakeRawPng(MaxPngSide + 1, 1, 8, 6, Bytes(4 * (MaxPngSide + 1)), {}, 0), false},
        {"ZeroRows", changed([&](auto& c) { c[0].data[7] = 0; }), false},
        {"CompressionMethodOne", changed([&](auto& c) { c[0].data[10] = 1; }), false},
        {"FilterMethodOne", changed([&](auto& c) { c[0].data[11] = 1; }), false},
        {"HeaderOneByteLonger", changed([&](auto& c) { c[0].data.push_back(0); }), false},
        {"SignatureWrong", [&] {
             Bytes png = sample;
             png[1] = 'p';
             return png;
         }(),
         false},
    };
}

class PlainPngEdges : public ::testing::TestWithParam<EdgeCase> {};

// Read here only what libpng reads too, to the same rows; what is left to libpng keeps libpng's
// verdict, whatever it is.
TEST_P(PlainPngEdges, AsLibpng)
{
    const auto plain = ReadPlain(GetParam().png);
    // Whether the faster path read it must match the case; when it did, libpng must read it too,
    // to the same rows.
    EXPECT_EQ(plain.has_value(), GetParam().plain);
    if (plain) {
        const auto reference = ReadWithLibpng(GetParam().png);
        ASSERT_TRUE(reference);
        EXPECT_EQ(*plain, *reference);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainPngEdges, ::testing::ValuesIn(EdgeCases()),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// Every cut and every byte changed in a small PNG: never a read libpng does not make alike.
TEST(PlainPngDamage, EveryCutAndEveryChangedByte)
{
    // 6 by 5 RGBA with the Paeth filter and a tEXt chunk, small enough to cut at every length and
    // change every byte.
    const Bytes png = MakeRawPng(6, 5, 8, 6, MixedSamples(6, 5), {{"tEXt", {'k', 0, 'v'}}}, 4);
    const auto whole = ReadWithLibpng(png);
    ASSERT_TRUE(whole);
    int readCuts = 0;
    for (size_t length = 0; length < png.size(); ++length) {
        const Bytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(length));
        // A cut may read only if libpng reads it alike; comparing the optionals also fails when
        // libpng rejects what was read here.
        if (const auto plain = ReadPlain(cut)) {
            ++readCuts;
            EXPECT_EQ(ReadWithLibpng(cut), plain) << "cut at " << length;
        }
    }
    // IEND has no data, so it is 12 bytes: lengths from size - 12, with no IEND at all, up to size
    // - 1 are the 12 cuts that still hold every image byte.
    EXPECT_EQ(readCuts, 12) << "only cuts in or after IEND lose nothing";
    for (size_t at = 0; at < png.size(); ++at)
        for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes changed = png;
            changed[at] ^= flip;
            if (const auto plain = ReadPlain(changed)) {
                EXPECT_EQ(ReadWithLibpng(changed), plain) << "byte " << at << " ^ " << int{flip};
            }
        }
}

} // namespace
} // namespace brisvane
