// The blocks and directories pack writes: a 32-bit bitmap whose AND mask older readers take
// where 32-bit readers take alpha, and a directory whose entries lead to every block.
#include <gtest/gtest.h>

#include "images/IconFileWriter.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using fixtures::Bytes;
using fixtures::Get16;
using fixtures::Get32;

// Pixel (x, y) is red x, green y, blue 7, alpha 0 on every third pixel, else from 1 to 255.
RgbaImage Pattern(int width, int height)
{
    RgbaImage image = RgbaImage::Transparent(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
            p[3] = static_cast<uint8_t>((x + y * width) % 3 == 0 ? 0 : (x * 16 + y) % 255 + 1);
        }
    return image;
}

struct BitmapCase {
    const char* name;
    int width;
    int height;
    size_t maskRow; // bytes, padded to 32 bits
};

void PrintTo(const BitmapCase& c, std::ostream* out)
{
    *out << c.name;
}

class BitmapBlock : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapBlock, BottomUpBgraWithMaskFromAlpha)
{
    const BitmapCase& c = GetParam();
    const RgbaImage image = Pattern(c.width, c.height);
    const Bytes block = EncodeBitmapBlock(image);
    const size_t colorRow = 4 * static_cast<size_t>(c.width);
    ASSERT_EQ(block.size(), 40 + (colorRow + c.maskRow) * static_cast<size_t>(c.height));
    EXPECT_EQ(Get32(block, 0), 40u);
    EXPECT_EQ(Get32(block, 4), static_cast<uint32_t>(c.width));
    EXPECT_EQ(Get32(block, 8), static_cast<uint32_t>(2 * c.height)); // colour and mask rows
    EXPECT_EQ(Get16(block, 12), 1u);
    EXPECT_EQ(Get16(block, 14), 32u);
    EXPECT_EQ(Get32(block, 16), 0u); // BI_RGB
    for (int y = 0; y < c.height; ++y) {
        const size_t row = static_cast<size_t>(c.height - 1 - y); // bottom row first
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            const size_t at = 40 + row * colorRow + 4 * static_cast<size_t>(x);
            EXPECT_EQ(Bytes(block.begin() + at, block.begin() + at + 4), (Bytes{p[2], p[1], p[0], p[3]})) << x << "," << y;
            const size_t mask = 40 + colorRow * static_cast<size_t>(c.height) + row * c.maskRow;
            const bool set = block[mask + static_cast<size_t>(x) / 8] & (0x80 >> (x % 8));
            EXPECT_EQ(set, p[3] == 0) << x << "," << y;
        }
        // The padding of a mask row stays clear.
        const size_t mask = 40 + colorRow * static_cast<size_t>(c.height) + row * c.maskRow;
        for (size_t bit = static_cast<size_t>(c.width); bit < 8 * c.maskRow; ++bit)
            EXPECT_FALSE(block[mask + bit / 8] & (0x80 >> (bit % 8))) << "padding bit " << bit << " of row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BitmapBlock,
                         ::testing::Values(BitmapCase{"OneWord16", 16, 16, 4}, BitmapCase{"OneWordFull32", 32, 32, 4},
                                           BitmapCase{"Padded33x5", 33, 5, 8},
                                           BitmapCase{"NotSquare20x13", 20, 13, 4}),
                         [](const ::testing::TestParamInfo<BitmapCase>& info) { return std::string(info.param.name); });

TEST(IconDirectoryFile, EntriesLeadToEveryBlockInOrder)
{
    const std::vector<IconFileImage> images{{PictureEntry(256, 256, 1, 32), Bytes(5, 0xAA)},
                                            {PictureEntry(20, 13, 7, 9), Bytes(3, 0xBB)}};
    const Bytes file = AssembleIconDirectoryFile(DirectoryFileType::Cursor, images);
    EXPECT_EQ(Get16(file, 0), 0u);
    EXPECT_EQ(Get16(file, 2), 2u);
    EXPECT_EQ(Get16(file, 4), 2u);
    for (size_t i = 0; i < images.size(); ++i) {
        const size_t entry = 6 + 16 * i;
        EXPECT_EQ(Bytes(file.begin() + entry, file.begin() + entry + 8),
                  Bytes(images[i].entry.begin(), images[i].entry.end()));
        const uint32_t size = Get32(file, entry + 8), offset = Get32(file, entry + 12);
        EXPECT_EQ(Bytes(file.begin() + offset, file.begin() + offset + size), images[i].block);
    }
    EXPECT_EQ(file.size(), 6u + 32 + 5 + 3);
    // 256 is stated as 0; the words after the colour count are as given.
    EXPECT_EQ(images[0].entry, (std::array<uint8_t, 8>{0, 0, 0, 0, 1, 0, 32, 0}));
    EXPECT_EQ(images[1].entry, (std::array<uint8_t, 8>{20, 13, 0, 0, 7, 0, 9, 0}));
}

// gdk-pixbuf 2.42 misreads a bitmap image whose data some PNG image's data follows: every PNG
// block goes first, the bitmaps after them, each group in entry order; the entries keep theirs.
// The first entry's bitmap then starts at an offset with bits 1 and 2 set, as file(1) asks.
TEST(IconDirectoryFile, PngBlocksLaidOutBeforeBitmapBlocks)
{
    const Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1};
    const Bytes bitmap16(7, 0x16), bitmap32(11, 0x32);
    Bytes png2 = png;
    png2.push_back(2);
    const std::vector<IconFileImage> images{{PictureEntry(16, 16, 1, 32), bitmap16},
                                            {PictureEntry(256, 256, 1, 32), png},
                                            {PictureEntry(32, 32, 1, 32), bitmap32},
                                            {PictureEntry(255, 255, 1, 32), png2}};
    const Bytes file = AssembleIconDirectoryFile(DirectoryFileType::Icon, images);
    const size_t dataStart = 6 + 16 * images.size();
    const size_t firstBitmap = 94; // after the PNGs at 89 = 0b1011001, up to 0b1011110
    const std::vector<size_t> expectedOffsets{firstBitmap, dataStart, firstBitmap + bitmap16.size(),
                                              dataStart + png.size()};
    for (size_t i = 0; i < images.size(); ++i) {
        const size_t entry = 6 + 16 * i;
        EXPECT_EQ(Bytes(file.begin() + entry, file.begin() + entry + 8),
                  Bytes(images[i].entry.begin(), images[i].entry.end()))
            << "entry " << i;
        const uint32_t size = Get32(file, entry + 8), offset = Get32(file, entry + 12);
        EXPECT_EQ(offset, expectedOffsets[i]) << "entry " << i;
        EXPECT_EQ(Bytes(file.begin() + offset, file.begin() + offset + size), images[i].block) << "entry " << i;
    }
    EXPECT_EQ(file.size(), firstBitmap + bitmap16.size() + bitmap32.size());
    EXPECT_EQ(Bytes(file.begin() + 89, file.begin() + 94), Bytes(5, 0));
}

} // namespace
} // namespace brisvane
