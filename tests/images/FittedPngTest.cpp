// A PNG fitted a row at a time as it decodes gives the picture of fitting the whole decoded PNG,
// whatever the PNG's layout.
#include <gtest/gtest.h>

#include <cstdint>

#include "images/FittedPng.h"
#include "images/PngDecoder.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

// Samples that differ from byte to byte, with some fully transparent pixels.
Bytes VariedSamples(size_t count, uint32_t seed)
{
    // A linear congruential generator that keeps bits 16 to 23 of each state. The same seed always
    // gives the same bytes, so each layout is repeatable.
    Bytes samples(count);
    for (uint8_t& sample : samples) {
        seed = seed * 1103515245u + 12345u;
        sample = static_cast<uint8_t>(seed >> 16);
    }
    return samples;
}

struct Layout {
    const char* name;
    Bytes png;
};

std::vector<Layout> Layouts(int width, int height)
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // This loop sets alpha to 0 for every fifth pixel, starting at pixel 0: the alpha byte sits at
    // offset 3, and the step is 4 * 5 = 20 bytes.
    Bytes rgba = VariedSamples(pixels * 4, 7);
    for (size_t at = 3; at < rgba.size(); at += 4 * 5)
        rgba[at] = 0;
    // Any index byte from 0 to 255 is valid, since the palette below has 256 entries.
    const Bytes indexes = VariedSamples(pixels, 11);
    Bytes palette, alphas;
    for (int i = 0; i < 256; ++i) {
        palette.insert(palette.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
        // i * 3 wraps modulo 256 when cast, so the alphas cover a spread of values, with 0 among
        // them.
        alphas.push_back(static_cast<uint8_t>(i * 3));
    }
    return {
        {"RGBA, 8 bits", MakePng(width, height, [&](int x, int y) {
             const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
             // Packs the pixel's bytes as alpha, red, green, blue from high to low for MakePng.
             return uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
         })},
        {"RGBA, 16 bits", MakeRawPng(width, height, 16, 6, VariedSamples(pixels * 8, 3))},
        {"grey and alpha", MakeRawPng(width, height, 8, 4, VariedSamples(pixels * 2, 5))},
        {"palette with alphas", MakeRawPng(width, height, 8, 3, indexes, {{"PLTE", palette}, {"tRNS", alphas}})},
        {"interlaced, 8 bits", MakeInterlacedPng(width, height, rgba, 8)},
        {"interlaced, 16 bits", MakeInterlacedPng(width, height, rgba, 16)},
    };
}

TEST(FittedPng, SameAsFittingTheWholePicture)
{
    // Odd sizes make every fit round, and they leave partial passes in the interlaced layouts.
    const int width = 37, height = 29;
    struct Fit {
        const char* name;
        FitForSize fit;
    };
    // Each fit is picked from the picture's full size. The labels say whether it shrinks, keeps or
    // enlarges the picture.
    const std::vector<Fit> fits{
        {"inside, down", [](int w, int h) { return RowFit::Inside(w, h, 16); }},
        {"inside, kept", [](int w, int h) { return RowFit::Inside(w, h, 64); }},
        {"square, down", [](int w, int h) { return RowFit::IntoSquare(w, h, 20); }},
        {"square, up", [](int w, int h) { return RowFit::IntoSquare(w, h, 50); }},
    };
    for (const Layout& layout : Layouts(width, height)) {
        const ByteView png(layout.png.data(), layout.png.size());
        const auto whole = DecodePngRgba(png);
        ASSERT_TRUE(whole) << layout.name;
        for (const Fit& fit : fits) {
            SCOPED_TRACE(testing::Message() << layout.name << ", " << fit.name);
            // The reference is the whole decoded picture, fitted afterwards with the fit chosen
            // for the full size.
            const RgbaImage expected = brisvane::Fit(*whole, fit.fit(width, height));
            // The same fit applied row by row as the PNG decodes, both from plain bytes and from
            // an image block, must match the reference exactly.
            const auto fromBytes = DecodeFittedPng(png, fit.fit);
            ASSERT_TRUE(fromBytes);
            EXPECT_EQ(fromBytes->width, expected.width);
            EXPECT_EQ(fromBytes->rgba, expected.rgba);
            const auto fromBlock = DecodeFittedPng(ImageBlock::Whole(png), fit.fit);
            ASSERT_TRUE(fromBlock);
            EXPECT_EQ(fromBlock->rgba, expected.rgba);
        }
    }
}

TEST(FittedPng, CutShortOrDamagedGivesNothing)
{
    const FitForSize fit = [](int w, int h) { return RowFit::Inside(w, h, 8); };
    for (const Layout& layout : Layouts(20, 20)) {
        SCOPED_TRACE(layout.name);
        // Keeping only the first half of the bytes cuts each PNG off inside its data.
        const Bytes cut(layout.png.begin(), layout.png.begin() + static_cast<long>(layout.png.size() / 2));
        EXPECT_FALSE(DecodeFittedPng(ByteView(cut.data(), cut.size()), fit));
        EXPECT_FALSE(DecodeFittedPng(ImageBlock::Whole(ByteView(cut.data(), cut.size())), fit));
        Bytes damaged = layout.png;
        damaged[damaged.size() / 2] ^= 0x55; // inside the image data: its CRC no longer matches
        EXPECT_FALSE(DecodeFittedPng(ByteView(damaged.data(), damaged.size()), fit));
    }
}

} // namespace
} // namespace brisvane
