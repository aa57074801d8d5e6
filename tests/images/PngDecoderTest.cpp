// PNG images decode to their stored samples: no gamma, sRGB or chromaticity correction, 16-bit
// samples rounded to 8 bits, grey, palette and tRNS expanded to BGRA.
#include <gtest/gtest.h>

#include "images/PngDecoder.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

// Four bytes, most significant first, as PNG stores chunk fields.
Bytes BigEndian32(uint32_t value)
{
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Decodes and repacks each B, G, R, A group as 0xAARRGGBB, so expectations read as colours; a
// failed decode gives an empty vector, which matches no case.
std::vector<uint32_t> DecodedArgb(const Bytes& png)
{
    const auto pixels = DecodePng(ByteView(png.data(), png.size()));
    if (!pixels)
        return {};
    std::vector<uint32_t> argb;
    for (size_t at = 0; at + 3 < pixels->bgra.size(); at += 4)
        argb.push_back(static_cast<uint32_t>(pixels->bgra[at + 3]) << 24 | pixels->bgra[at + 2] << 16 |
                       pixels->bgra[at + 1] << 8 | pixels->bgra[at]);
    return argb;
}

struct SampleCase {
    const char* name;
    Bytes png;
    std::vector<uint32_t> argb; // every pixel, top row first, as 0xAARRGGBB
};

void PrintTo(const SampleCase& c, std::ostream* out)
{
    *out << c.name;
}

// gAMA holds gamma times 100000: 1.0 here and 0.45455 below.
const PngChunk GammaOne{"gAMA", BigEndian32(100000)};
const PngChunk Gamma045{"gAMA", BigEndian32(45455)};
// sRGB with rendering intent 0.
const PngChunk Srgb{"sRGB", {0}};
// cHRM: white point, then red, green and blue x and y, each times 100000.
const PngChunk Chromaticities{"cHRM", Joined({BigEndian32(31270), BigEndian32(32900), BigEndian32(64000), BigEndian32(33000),
                                              BigEndian32(30000), BigEndian32(60000), BigEndian32(15000), BigEndian32(6000)})};

class PngSamples : public ::testing::TestWithParam<SampleCase> {};

TEST_P(PngSamples, DecodeAsStored)
{
    EXPECT_EQ(DecodedArgb(GetParam().png), GetParam().argb);
}

// Rgba16 traced: 0x0080 = 128 gives (32640 + 32767) / 65535 = 0, 0x0081 gives 1, 0x7FFF gives 127
// and alpha 0x8080 = 32896 gives 128, hence 0x8000017F. Grey4's 0x8F holds 8 and 15, widened by 17
// to 0x88 and 0xFF; Palette1's bits 0 and 1 index red and blue, and the one-entry tRNS clears only
// index 0.
const SampleCase SampleCases[] = {
    {"Grey16Of0x8080IsGrey128", MakeRawPng(1, 1, 16, 0, {0x80, 0x80}), {0xFF808080}},
    {"Grey8WithGammaOneKeeps100", MakeRawPng(1, 1, 8, 0, {100}, {GammaOne}), {0xFF646464}},
    {"Rgb8WithSrgbKeepsItsSamples", MakeRawPng(1, 1, 8, 2, {10, 100, 200}, {Srgb}), {0xFF0A64C8}},
    {"Rgb8WithGammaAndChrm", MakeRawPng(1, 1, 8, 2, {10, 100, 200}, {Gamma045, Chromaticities}),
     {0xFF0A64C8}},
    // (v * 255 + 32767) div 65535 on both sides of each rounding step.
    {"Rgba16RoundsEachSample",
     MakeRawPng(2, 1, 16, 6, {0x00, 0x80, 0x00, 0x81, 0x7F, 0xFF, 0x80, 0x80, 0xFF, 0x7E, 0xFF, 0x7F, 0x00, 0x00, 0xFF, 0xFF},
                {GammaOne}),
     {0x8000017F, 0xFFFEFF00}},
    {"Grey4WidensTo8Bits", MakeRawPng(2, 1, 4, 0, {0x8F}), {0xFF888888, 0xFFFFFFFF}},
    {"Palette1WithShortTrns",
     MakeRawPng(2, 1, 1, 3, {0x40}, {{"PLTE", {255, 0, 0, 0, 0, 255}}, {"tRNS", {0x00}}}), {0x00FF0000, 0xFF0000FF}},
    {"Grey8WithTransparentGrey", MakeRawPng(2, 1, 8, 0, {7, 8}, {{"tRNS", {0, 7}}}), {0x00070707, 0xFF080808}},
    {"Grey16WithTransparentGrey", MakeRawPng(2, 1, 16, 0, {0x12, 0x34, 0x80, 0x80}, {{"tRNS", {0x12, 0x34}}}),
     {0x00121212, 0xFF808080}},
    {"GreyAlpha8", MakeRawPng(1, 1, 8, 4, {50, 60}), {0x3C323232}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, PngSamples, ::testing::ValuesIn(SampleCases),
                         [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

TEST(PngSixteenBits, EveryValueRoundsToTheNearestEightBitOne)
{
    // Every 16-bit value once, big-endian, as a 256 by 256 grey image whose first row holds 0 to
    // 255.
    Bytes rows;
    for (uint32_t v = 0; v < 65536; ++v)
        rows.insert(rows.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    const std::vector<uint32_t> argb = DecodedArgb(MakeRawPng(256, 256, 16, 0, rows));
    ASSERT_EQ(argb.size(), 65536u);
    int wrong = 0;
    for (uint32_t v = 0; v < 65536; ++v) {
        // v * 255 / 65535 rounded half up: 0x8080 = 32896 gives 8421247 / 65535, so 128.
        const uint32_t grey = (v * 255 + 32767) / 65535;
        // Only the first five wrong samples are reported; the count covers all.
        if (argb[v] != (0xFF000000u | grey << 16 | grey << 8 | grey) && ++wrong <= 5)
            ADD_FAILURE() << "sample " << v << " gave " << std::hex << argb[v];
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace brisvane
