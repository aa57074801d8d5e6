// Which stored PNGs may be written as they are: whole, with every CRC right, and decoding.
#include <gtest/gtest.h>

#include <string>

#include "images/StoredPng.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

// Palette at 4 bits, interlaced, 9 by 7; the cases below rely on it holding a tEXt chunk and an
// IDAT.
const Bytes Palette = MakePngOfLayout(9, 7, {3, 4, true});

// Where a chunk's data starts: just after its type.
size_t DataOf(const Bytes& png, const std::string& type)
{
    // The first place the type's letters appear anywhere in the file, plus 4.
    return std::string(png.begin(), png.end()).find(type) + 4;
}

struct StoredCase {
    const char* name;
    Bytes png;
    bool writable;
};

std::vector<StoredCase> StoredCases()
{
    Bytes text = Palette;
    // Flips the first tEXt data byte, so that chunk's CRC fails.
    text[DataOf(text, "tEXt")] ^= 1; // libpng only warns of it
    Bytes data = Palette;
    // The fourth IDAT data byte, so the CRC over it no longer matches.
    data[DataOf(data, "IDAT") + 3] ^= 1;
    Bytes trailing = Palette;
    trailing.insert(trailing.end(), {1, 2, 3});
    Bytes cut = Palette;
    cut.resize(cut.size() - 1);
    Bytes signature = Palette;
    signature[1] = 'p';
    // Bytes after IEND and image data that will not inflate still pass; a wrong CRC in the tEXt or
    // IDAT chunk, a cut into IEND or a wrong signature do not.
    return {
        {"sound", Palette, true},
        {"bytes_after_iend", trailing, true},
        {"ancillary_crc_wrong", text, false},
        {"image_data_crc_wrong", data, false},
        {"image_data_does_not_inflate", WithUndecodableImageData(Palette), true},
        {"cut_within_iend", cut, false},
        {"no_signature", signature, false},
    };
}

void PrintTo(const StoredCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoredPng : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredPng, WritableAsStored)
{
    const Bytes& png = GetParam().png;
    EXPECT_EQ(PngWritableAsStored(ByteView(png.data(), png.size())), GetParam().writable);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredPng, ::testing::ValuesIn(StoredCases()),
                         [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

// The depth in the names of extracted images: bits a sample times samples a pixel, as icotool
// names the PNGs it extracts.
struct PixelBitsCase {
    const char* name;
    PngLayout layout;
    int bits;
};

// For example RGB at 16 bits is 3 samples of 16 bits, 48; palette 4 is one 4-bit index.
const PixelBitsCase PixelBitsCases[] = {
    {"grey_1", {0, 1}, 1},     {"grey_16", {0, 16}, 16},  {"rgb_8", {2, 8}, 24},          {"rgb_16", {2, 16}, 48},
    {"palette_4", {3, 4}, 4},  {"palette_8", {3, 8}, 8},  {"grey_alpha_8", {4, 8}, 16}, {"rgba_8", {6, 8}, 32},
    {"rgba_16", {6, 16}, 64},  {"rgba_8_interlaced", {6, 8, true}, 32},
};

void PrintTo(const PixelBitsCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoredPixelBits : public ::testing::TestWithParam<PixelBitsCase> {};

TEST_P(StoredPixelBits, SampleBitsTimesSamples)
{
    // Only the first StoredPngHeadSize bytes are passed, so the depth comes from the head alone.
    const Bytes png = MakePngOfLayout(3, 2, GetParam().layout);
    EXPECT_EQ(StoredPngPixelBits(ByteView(png.data(), StoredPngHeadSize)), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredPixelBits, ::testing::ValuesIn(PixelBitsCases),
                         [](const ::testing::TestParamInfo<PixelBitsCase>& info) { return std::string(info.param.name); });

TEST(StoredPixelBits, NothingForWhatStartsNoPng)
{
    const Bytes png = MakePngOfLayout(3, 2, {6, 8});
    // One byte short of the head, a bitmap and an unknown colour type all give nothing.
    EXPECT_FALSE(StoredPngPixelBits(ByteView(png.data(), StoredPngHeadSize - 1)));
    Bytes bitmap = SolidDib(16, 4, {0, 0, 0});
    EXPECT_FALSE(StoredPngPixelBits(ByteView(bitmap.data(), bitmap.size())));
    Bytes odd = png;
    // Signature 8 bytes, IHDR's length and type 8, then width, height and bit depth 9: offset 25
    // is the colour type.
    odd[25] = 5; // no such colour type
    EXPECT_FALSE(StoredPngPixelBits(ByteView(odd.data(), odd.size())));
}

} // namespace
} // namespace brisvane
