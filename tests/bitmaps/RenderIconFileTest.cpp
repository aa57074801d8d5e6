// Drawing icon files into the bitmap canvas: placement, cutting, the mask and alpha rules, the
// frame, and failures.
#include <gtest/gtest.h>

#include "bitmaps/BitmapColorTable.h"
#include "bitmaps/RenderIconFile.h"
#include "support/Errors.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;

// Larger than the 32 x 32 canvas, so only the frame's top and left edges land inside it.
constexpr int PreviewWidth = 61;
constexpr int PreviewHeight = 41;
// The highlight index is the same as white.
constexpr uint8_t White = 255, Black = 0, Red = 249, Highlight = 255;

bool InHighlightBand(int x, int y)
{
    // The frame's highlight is 2 pixels thick along the top and left; its shadow on the right and
    // bottom, at x 59 and y 39, falls outside the canvas.
    return x < 2 || y < 2;
}

class Render : public ::testing::Test {
protected:
    // Each call writes its own file (icon0.ico, icon1.ico, ...), so a test can draw several icons.
    std::string Ico(const DibPicture& dib, uint8_t colors = 0)
    {
        IconEntry e;
        e.width = static_cast<uint8_t>(dib.width);
        e.height = static_cast<uint8_t>(dib.height);
        e.colorCount = colors;
        e.block = MakeDib(dib);
        const std::string path = folder / ("icon" + std::to_string(files++) + ".ico");
        WriteFile(path, MakeIco({e}));
        return path;
    }
    // The rectangle returned is the area inside the 2-pixel bevel.
    void Draw(const std::string& path) { frame = RenderIconFile(canvas, path, PreviewWidth, PreviewHeight); }

    TestFolder folder;
    BitmapCanvas canvas;
    Rect frame;
    int files = 0;
};

DibPicture Solid(int side, uint32_t argb)
{
    DibPicture dib;
    dib.width = dib.height = side;
    dib.bits = 24;
    dib.pixel = [argb](int, int) { return argb; };
    return dib;
}

TEST_F(Render, SmallIconCoversOnlyItsCornerAndTheHighlightBandCoversIt)
{
    Draw(Ico(Solid(16, 0xFF0000)));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // For example, (1, 10) is highlight, (10, 10) red and (20, 10) white.
            const uint8_t expected = InHighlightBand(x, y) ? Highlight : (x < 16 && y < 16 ? Red : White);
            ASSERT_EQ(canvas.Pixel(x, y), expected) << x << "," << y;
        }
    // The bevel takes 2 from each side: the right edge is 61 - 2 = 59.
    EXPECT_EQ(frame.left, 2);
    EXPECT_EQ(frame.top, 2);
    EXPECT_EQ(frame.right, PreviewWidth - 2);
    EXPECT_EQ(frame.bottom, PreviewHeight - 2);
}

TEST_F(Render, LargeIconIsCutNotScaled)
{
    DibPicture dib;
    dib.width = dib.height = 48;
    dib.bits = 24;
    // A colour per column band, so that scaling would move the bands.
    dib.pixel = [](int x, int) { return x < 20 ? 0x0000FFu : (x < 31 ? 0x00FF00u : 0xFFFF00u); };
    Draw(Ico(dib));
    for (int y = 2; y < 32; ++y) {
        EXPECT_EQ(canvas.Pixel(19, y), 252);
        EXPECT_EQ(canvas.Pixel(20, y), 250);
        EXPECT_EQ(canvas.Pixel(30, y), 250);
        EXPECT_EQ(canvas.Pixel(31, y), 251);
    }
}

TEST_F(Render, MaskRule)
{
    DibPicture dib;
    dib.width = dib.height = 32;
    dib.bits = 4;
    dib.table = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
    // Left: black under the mask (transparent). Middle: white under the mask (inverts).
    // Right: opaque red.
    dib.pixel = [](int x, int) { return x < 10 ? 0u : (x < 20 ? 1u : 2u); };
    // The mask is set on the two left bands and clear on the red one.
    dib.mask = [](int x, int) { return x < 20; };
    Draw(Ico(dib, 16));
    EXPECT_EQ(canvas.Pixel(5, 10), White);
    EXPECT_EQ(canvas.Pixel(15, 10), Black);
    EXPECT_EQ(canvas.Pixel(25, 10), Red);
}

TEST_F(Render, AlphaIsBlendedOverWhiteAndTheMaskIgnored)
{
    DibPicture dib;
    dib.width = dib.height = 32;
    dib.bits = 32;
    dib.pixel = [](int x, int) { return x < 10 ? 0x00FF0000u : (x < 20 ? 0x80FF0000u : 0xFFFF0000u); };
    // With the mask fully set, the red pixels would be blanked if the mask counted; at 32 bits
    // only alpha decides.
    dib.mask = [](int, int) { return true; };
    Draw(Ico(dib));
    EXPECT_EQ(canvas.Pixel(5, 10), White);
    // Red at alpha 128 over white: (255, 127, 127) reduced to the table.
    EXPECT_EQ(canvas.Pixel(15, 10), NearestBitmapIndex({255, 127, 127}));
    EXPECT_EQ(canvas.Pixel(25, 10), Red);
}

TEST_F(Render, DefaultApplicationIcon)
{
    const std::string path = folder / "default.ico";
    // Six zero bytes are drawn as the default application icon, unlike MakeIco({}) below, which is
    // refused.
    WriteFile(path, Bytes(6, 0));
    Draw(path);
    EXPECT_EQ(canvas.Pixel(30, 30), White); // transparent margin
    EXPECT_EQ(canvas.Pixel(1, 10), Highlight);
    EXPECT_EQ(canvas.Pixel(2, 10), Black); // the window's border
    EXPECT_EQ(canvas.Pixel(29, 10), Black);
    EXPECT_EQ(canvas.Pixel(10, 5), 4);      // navy title bar
    EXPECT_EQ(canvas.Pixel(10, 20), White);
}

TEST_F(Render, FailureLeavesTheBufferWhite)
{
    const std::string broken = folder / "broken.ico";
    WriteFile(broken, MakeIco({}));
    const std::pair<std::string, std::string> cases[] = {
        {folder / "missing.ico", "Cannot open file " + folder / "missing.ico"},
        {broken, "Icon image is not valid"},
    };
    for (const auto& [path, message] : cases) {
        // Drawing a red icon first shows that the failed draw cleared the canvas, not that it
        // merely stayed white.
        Draw(Ico(Solid(32, 0xFF0000)));
        try {
            Draw(path);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.what(), message);
        }
        // White even in the highlight band, so a failure leaves no frame either.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(canvas.Pixel(x, y), White);
    }
}

TEST_F(Render, FilesDifferOnlyInTheirPixels)
{
    Draw(Ico(Solid(32, 0x00FF00)));
    const Bytes first = canvas.EncodeBitmapFile();
    Draw(Ico(Solid(16, 0x0000FF)));
    const Bytes second = canvas.EncodeBitmapFile();
    ASSERT_EQ(first.size(), 2102u);
    // Headers and table, the first 1078 bytes, are the same for any picture.
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 1078, second.begin()));
    // The top two rows are the file's last 64 bytes; every row starts with two highlight pixels.
    for (size_t i = 2102 - 64; i < 2102; ++i)
        EXPECT_EQ(first[i], Highlight);
    // The first two bytes of each stored row are its x 0 and x 1.
    for (size_t row = 0; row < 32; ++row) {
        EXPECT_EQ(first[1078 + 32 * row], Highlight);
        EXPECT_EQ(first[1079 + 32 * row], Highlight);
    }
}

// A preview small enough for the whole frame to land in the canvas shows its polyline rule.
TEST(BevelFrame, PolylinesLeaveOutTheirLastPoint)
{
    BitmapCanvas canvas;
    canvas.Fill(White);
    // A 20 x 20 rectangle with a 2-pixel bevel fits the canvas whole and shrinks to 2..18.
    Rect rect{0, 0, 20, 20};
    const Rgb top{255, 0, 0}, bottom{0, 0, 255};
    DrawBevelFrame(canvas, rect, top, bottom, 2);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.right, 18);
    int tops = 0, bottoms = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            tops += canvas.Pixel(x, y) == Red;
            bottoms += canvas.Pixel(x, y) == 252;
            if (x >= 20 || y >= 20 || (x >= 2 && x <= 17 && y >= 2 && y <= 17)) {
                ASSERT_EQ(canvas.Pixel(x, y), White) << x << "," << y;
            }
        }
    // Each ring's highlight stops short of the corner where its shadow begins: the outer ring
    // gives 37 highlight and 39 shadow pixels, the inner 33 and 35, totalling 70 and 74.
    EXPECT_EQ(tops, 70);
    EXPECT_EQ(bottoms, 74);
    EXPECT_EQ(canvas.Pixel(0, 0), Red);
    EXPECT_EQ(canvas.Pixel(18, 0), Red);
    EXPECT_EQ(canvas.Pixel(19, 0), 252);  // the top line stops short; the shadow starts there
    EXPECT_EQ(canvas.Pixel(0, 19), 252);  // the shadow's last line runs to column 0
    EXPECT_EQ(canvas.Pixel(1, 18), 252);
    EXPECT_EQ(canvas.Pixel(1, 17), Red);
}

TEST(BevelFrame, PreviewFrameOnlyReachesTheHighlightBand)
{
    BitmapCanvas canvas;
    // Filling with 7 keeps untouched pixels apart from the white highlight.
    canvas.Fill(7);
    Rect rect{0, 0, PreviewWidth, PreviewHeight};
    DrawBevelFrame(canvas, rect, ButtonHighlight, ButtonShadow, 2);
    int band = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(canvas.Pixel(x, y), InHighlightBand(x, y) ? Highlight : 7);
            band += InHighlightBand(x, y);
        }
    // 124 = two full rows of 32 plus two columns of the 30 pixels below them (64 + 60).
    EXPECT_EQ(band, 124);
}

} // namespace
} // namespace brisvane
