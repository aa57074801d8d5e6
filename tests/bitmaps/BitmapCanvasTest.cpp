// The bitmap canvas, its colour table and the 2102-byte file it is saved as.
#include <gtest/gtest.h>
#include <set>

#include "bitmaps/BitmapColorTable.h"
#include "bitmaps/BitmapCanvas.h"
#include "support/Errors.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using fixtures::Bytes;
using fixtures::Get16;
using fixtures::Get32;
using testing::TestFolder;

// The table's 256 entries hold only 20 distinct colours.
TEST(BitmapColorTable, TwentyColoursAndTheNearestRule)
{
    EXPECT_EQ(std::set<uint32_t>([] {
                  std::set<uint32_t> colors;
                  for (const Rgb& c : BitmapColorTable)
                      colors.insert(static_cast<uint32_t>(c.red) << 16 | c.green << 8 | c.blue);
                  return colors;
              }())
                  .size(),
              20u);
    // Exact table colours map to their own index; near ones snap, as (10, 5, 0) does to black 0
    // and (250, 250, 250) to white 255, while (0x5A, 0x95, 0x60) lands on the same index 8 as
    // (0x59, 0x97, 0x64).
    struct Case {
        Rgb color;
        uint8_t index;
    } cases[] = {
        {{0, 0, 0}, 0},         {{255, 255, 255}, 255}, {{255, 0, 0}, 249},   {{0x80, 0x80, 0x80}, 248},
        {{0, 0, 255}, 252},     {{0x59, 0x97, 0x64}, 8}, {{0xA0, 0xA0, 0xA4}, 247}, {{0xD0, 0xE3, 0xD3}, 246},
        {{0x5A, 0x95, 0x60}, 8}, {{10, 5, 0}, 0},        {{250, 250, 250}, 255}, {{0x80, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestBitmapIndex(c.color), c.index)
            << int(c.color.red) << "," << int(c.color.green) << "," << int(c.color.blue);
}

TEST(BitmapCanvas, StartsAsTheRedFigureWithItsShadowOnWhite)
{
    const BitmapCanvas canvas;
    std::set<int> used;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            used.insert(canvas.Pixel(x, y));
    // 248 is the grey shadow, 249 the red and 255 the white, matching the colour cases above.
    EXPECT_EQ(used, (std::set<int>{248, 249, 255}));
    EXPECT_EQ(canvas.Pixel(0, 0), 255);
    EXPECT_EQ(canvas.Pixel(15, 9), 249);
}

TEST(BitmapCanvas, RefusesAStreamOfAnotherShape)
{
    BitmapCanvas canvas;
    Bytes stream = canvas.EncodeBitmapFile();
    // A stream just one byte short of the 2102 bytes a save writes is already refused.
    stream.pop_back();
    EXPECT_THROW(canvas.LoadFromStream(ByteView(stream.data(), stream.size())), EReadError);
}

TEST(BitmapFile, HeadersTableAndRowsBottomFirst)
{
    BitmapCanvas canvas;
    canvas.Fill(255);
    canvas.SetPixel(5, 0, 249);  // top row
    canvas.SetPixel(7, 31, 252); // bottom row
    const Bytes file = canvas.EncodeBitmapFile();
    // 14-byte file header + 40-byte info header + 256 four-byte table entries + 32 x 32 one-byte
    // pixels = 2102; the pixels start at 14 + 40 + 1024 = 1078.
    ASSERT_EQ(file.size(), 2102u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // Width and height 32 at 18 and 22, no compression at 30, an image size of 1024 at 34, and 256
    // colours used at 46.
    const std::pair<size_t, uint32_t> fields32[] = {{2, 2102}, {6, 0},  {10, 1078}, {14, 40}, {18, 32}, {22, 32},
                                                    {30, 0},   {34, 1024}, {38, 0}, {42, 0},  {46, 256}, {50, 0}};
    for (const auto& [at, value] : fields32)
        EXPECT_EQ(Get32(file, at), value) << at;
    EXPECT_EQ(Get16(file, 26), 1u);
    EXPECT_EQ(Get16(file, 28), 8u);
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(file[54 + 4 * i], BitmapColorTable[i].blue);
        EXPECT_EQ(file[55 + 4 * i], BitmapColorTable[i].green);
        EXPECT_EQ(file[56 + 4 * i], BitmapColorTable[i].red);
        EXPECT_EQ(file[57 + 4 * i], 0);
    }
    // Rows run bottom first: canvas row 31 is the file's first row at 1078, so (7, 31) is byte
    // 1078 + 7, and (5, 0) falls in the last row at 1078 + 31 * 32 + 5.
    EXPECT_EQ(file[1078 + 7], 252);
    EXPECT_EQ(file[1078 + 31 * 32 + 5], 249);
    EXPECT_EQ(file[1078 + 31 * 32 + 6], 255);
}

TEST(BitmapFile, SavesWholeOverALongerFileAndTwiceAlike)
{
    TestFolder folder;
    const std::string path = folder / "a.bmp";
    // The 5000-byte file already there is longer than a bitmap, so an equal read-back shows the
    // save cut the file to 2102 bytes.
    fixtures::WriteFile(path, Bytes(5000, 0xAB));
    BitmapCanvas canvas;
    canvas.SaveBitmapFile(path);
    EXPECT_EQ(fixtures::ReadFile(path), canvas.EncodeBitmapFile());
    canvas.SaveBitmapFile(folder / "b.bmp");
    EXPECT_EQ(fixtures::ReadFile(path), fixtures::ReadFile(folder / "b.bmp"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
}

TEST(BitmapFile, MissingFolderNamesThePath)
{
    TestFolder folder;
    const BitmapCanvas canvas;
    const std::string path = folder / "nowhere/a.bmp";
    try {
        canvas.SaveBitmapFile(path);
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        // The message carries the full path that failed.
        EXPECT_EQ(e.what(), "Cannot create file " + path);
    }
}

} // namespace
} // namespace brisvane
