// The PNGs this program makes: libpng reads back every pixel as given, from the chunks the
// writer always gave.
#include <gtest/gtest.h>

#include <string>

#include "images/PngDecoder.h"
#include "images/PngWriter.h"
#include "support/Errors.h"

namespace brisvane {
namespace {

// Noise, except every third band of 16 bytes, four pixels, in each row, where R, G, B and A are 0,
// 60, 120 and 180; x is the byte offset within the row.
RgbaImage Picture(int width, int height)
{
    RgbaImage image = RgbaImage::Transparent(width, height);
    uint32_t seed = 3;
    for (size_t at = 0; at < image.rgba.size(); ++at) {
        seed = seed * 1103515245u + 12345u;
        const size_t x = at % (4 * static_cast<size_t>(width));
        image.rgba[at] = (x / 16) % 3 == 0 ? static_cast<uint8_t>(x % 4 * 60) : static_cast<uint8_t>(seed >> 16);
    }
    return image;
}

// Each chunk's type, walking lengths from byte 8 past the signature, 12 + length bytes a chunk.
std::vector<std::string> ChunkTypes(const std::vector<uint8_t>& png)
{
    std::vector<std::string> types;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = size_t{png[at]} << 24 | size_t{png[at + 1]} << 16 | size_t{png[at + 2]} << 8 | png[at + 3];
        types.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        at += 12 + length;
    }
    return types;
}

struct Size {
    int width;
    int height;
};

void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

class PngWriter : public ::testing::TestWithParam<Size> {};

TEST_P(PngWriter, LibpngReadsBackEveryPixel)
{
    const RgbaImage image = Picture(GetParam().width, GetParam().height);
    const std::vector<uint8_t> png = EncodePng(image);
    // No other chunk, and the image data in a single IDAT.
    EXPECT_EQ(ChunkTypes(png), (std::vector<std::string>{"IHDR", "sRGB", "IDAT", "IEND"}));
    RgbaImage back;
    size_t filled = 0;
    ASSERT_TRUE(DecodePngRowsWithLibpng(
        ByteView(png.data(), png.size()), [&](int width, int height) { back = RgbaImage::Transparent(width, height); },
        [&](const uint8_t* rgba) {
            std::copy(rgba, rgba + 4 * back.width, back.rgba.begin() + static_cast<std::ptrdiff_t>(filled));
            filled += 4 * static_cast<size_t>(back.width);
        }));
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    // Every sample, alpha included, comes back unchanged.
    EXPECT_TRUE(back.rgba == image.rgba);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngWriter,
                         ::testing::Values(Size{1, 1}, Size{255, 3}, Size{3, 255}, Size{128, 128}, Size{256, 256},
                                           Size{1024, 1024}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(PngWriterRefuses, PicturesWithoutPixels)
{
    // An image with no pixels and one a byte short of 4 * width * height bytes both throw
    // EOutOfMemory.
    EXPECT_THROW(EncodePng(RgbaImage{}), EOutOfMemory);
    RgbaImage short_ = RgbaImage::Transparent(4, 4);
    short_.rgba.pop_back();
    EXPECT_THROW(EncodePng(short_), EOutOfMemory);
}

} // namespace
} // namespace brisvane
