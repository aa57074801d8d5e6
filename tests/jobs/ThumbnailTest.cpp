// File-manager thumbnails: which image of the first group is taken for a size, how it is brought
// to that size, and files cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include "images/PngDecoder.h"
#include "images/PngWriter.h"
#include "jobs/ImageChoice.h"
#include "jobs/Thumbnail.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;

// Width, height, bits and whether the image is stored as PNG: the facts ChooseThumbnailImage
// weighs.
IconBlockInfo Info(int w, int h, int bits = 32, bool png = false) { return {w, h, bits, png}; }

struct ChoiceCase {
    const char* name;
    // A nullopt stands for an image that could not be read; the choice passes over it.
    std::vector<std::optional<IconBlockInfo>> images;
    int size;
    // Index into images of the expected choice, or nullopt when nothing is usable.
    std::optional<size_t> expected;
};

TEST(ThumbnailChoice, Rules)
{
    // Together the cases fix an order. Images whose longer side reaches the size come first, and
    // among them the shortest longer side wins, then the smaller area. With none reaching the
    // size, the longest side wins, then the area. Next come the most bits, a PNG counting as 32. A
    // last tie goes to the later image. At 32, for example, 64 x 16 loses to 48 x 48, since 48 is
    // the shorter longer side.
    const std::vector<ChoiceCase> cases{
        {"exact size", {Info(16, 16), Info(32, 32), Info(48, 48)}, 32, 1},
        {"exact size counts as at least the size", {Info(64, 64), Info(48, 48)}, 48, 1},
        {"the smallest larger", {Info(16, 16), Info(256, 256), Info(48, 48)}, 32, 2},
        {"smaller only: the largest", {Info(24, 24), Info(16, 16)}, 32, 0},
        {"smaller only: the longer side decides before the area", {Info(40, 8), Info(32, 32)}, 48, 0},
        {"non-square: its longer side reaches the size", {Info(48, 48), Info(32, 16)}, 32, 1},
        {"non-square: the shorter longer side is the smaller", {Info(64, 16), Info(48, 48)}, 32, 1},
        {"equal longer sides: the smaller area", {Info(48, 48), Info(48, 24)}, 32, 1},
        {"among equals the most bits", {Info(48, 48, 8), Info(48, 48, 32), Info(48, 48, 4)}, 32, 1},
        {"a PNG counts as 32 bits", {Info(48, 48, 32, true), Info(48, 48, 8)}, 32, 0},
        {"1-bit gives way to more bits", {Info(32, 32, 1), Info(32, 32, 4)}, 32, 1},
        {"1-bit alone is taken", {Info(32, 32, 1)}, 16, 0},
        {"same size and bits: the later", {Info(48, 48, 32), Info(48, 48, 32), Info(16, 16)}, 32, 1},
        {"smaller only, same size and bits: the later", {Info(16, 16, 8), Info(16, 16, 8)}, 32, 1},
        {"smaller only: most bits before the later", {Info(16, 16, 32), Info(16, 16, 8)}, 32, 0},
        {"unusable images are passed over", {std::nullopt, Info(16, 16), std::nullopt}, 32, 1},
        {"nothing usable", {std::nullopt}, 32, std::nullopt},
    };
    for (const ChoiceCase& c : cases) {
        // Adds the case's name to any failure reported in this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseThumbnailImage(c.images, c.size), c.expected);
    }
}

// --- through icon files ------------------------------------------------------------------------

IconEntry Square(int side, int bits, Rgb color, uint16_t id = 1)
{
    // The entry states the image's own side and bits with a colour count of 0, so the entry and
    // the bitmap agree.
    return Entry(SolidDib(side, bits, color), id, static_cast<uint8_t>(side), static_cast<uint8_t>(side), 0,
                 static_cast<uint16_t>(bits));
}

// An opaque 0xAARRGGBB word from an Rgb, the form the pixel functions given to MakePng and
// DibPicture return here.
uint32_t Argb(Rgb c) { return 0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue; }

const Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255};

struct Picture {
    int width = 0;
    int height = 0;
    Rgb centre;
    uint8_t centreAlpha = 0;
};

std::optional<Picture> Decoded(const std::optional<Bytes>& png)
{
    if (!png)
        return std::nullopt;
    const auto pixels = DecodePng(ByteView(png->data(), png->size()));
    if (!pixels)
        return std::nullopt;
    // Offset of the centre pixel at four bytes a pixel: for 32 x 16 it is (8 * 32 + 16) * 4 =
    // 1088.
    const size_t at = (static_cast<size_t>(pixels->height / 2) * pixels->width + pixels->width / 2) * 4;
    // The decoded samples are in B, G, R, A order, so they are reversed into the Rgb.
    return Picture{pixels->width, pixels->height, {pixels->bgra[at + 2], pixels->bgra[at + 1], pixels->bgra[at]},
                   pixels->bgra[at + 3]};
}

class ThumbnailTest : public ::testing::Test {
protected:
    // Every call overwrites the one input file, and the same IconSource reads it.
    std::optional<Bytes> ThumbnailOf(const Bytes& file, int size)
    {
        const std::string path = folder / "input";
        WriteFile(path, file);
        return FileThumbnail(source, path, size);
    }
    TestFolder folder;
    IconSource source;
};

struct FileCase {
    const char* name;
    std::vector<IconEntry> entries;
    int size;
    int width, height;
    Rgb colour;
};

// Each image has its own colour, so the centre of the thumbnail tells which one was taken; the
// size tells whether and how it was scaled.
TEST_F(ThumbnailTest, ChoosesAndScalesTheImageOfAnIconFile)
{
    DibPicture wide;
    wide.width = 64;
    wide.height = 32;
    wide.bits = 32;
    wide.pixel = [](int, int) { return Argb(Blue); };
    const Bytes redPng48 = MakePng(48, 48, [](int, int) { return Argb(Red); });
    // The centre colour shows which image was taken. At 32, the 64 x 32 blue bitmap is fitted to
    // 32 x 16. A PNG whose entry states 0 by 0 is sized by its own 48 x 48 header and scaled to
    // 32. At 128, the 48 PNG stays at 48, never enlarged.
    const std::vector<FileCase> cases{
        {"exact size, as it is", {Square(16, 4, Red), Square(32, 4, Green), Square(48, 4, Blue)}, 32, 32, 32, Green},
        {"the next larger, scaled down", {Square(16, 4, Red), Square(64, 8, Blue)}, 32, 32, 32, Blue},
        {"smaller only: the largest at its own size, never enlarged",
         {Square(24, 4, Green), Square(16, 32, Red)}, 32, 24, 24, Green},
        {"non-square: fitted by its longer side, proportions kept", {Entry(MakeDib(wide), 1, 64, 32)}, 32, 32, 16,
         Blue},
        // The entry says 256 (a 0 byte), the PNG's header 48: the header decides.
        {"PNG: its own header gives the size", {Entry(redPng48, 1, 0, 0), Square(64, 8, Blue)}, 32, 32, 32, Red},
        {"PNG at its own size", {Entry(redPng48, 1, 48, 48), Square(16, 4, Blue)}, 128, 48, 48, Red},
        {"1-bit: its two-colour table", {Square(32, 1, White)}, 16, 16, 16, White},
        {"1-bit gives way to more bits", {Square(32, 1, White), Square(32, 4, Green)}, 32, 32, 32, Green},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = Decoded(ThumbnailOf(MakeIco(c.entries), c.size));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, c.width);
        EXPECT_EQ(picture->height, c.height);
        EXPECT_EQ(picture->centre, c.colour);
        // Every case uses opaque colours, so the centre must stay fully opaque after any scaling.
        EXPECT_EQ(picture->centreAlpha, 255);
    }
}

// The first group of an executable, not a later one with a better image.
TEST_F(ThumbnailTest, ExecutablesShowTheirFirstGroup)
{
    // The first group, id 9, holds 16 and 32 images. The second holds a 48 x 48 image at 32 bits
    // that would match a size of 48 exactly.
    const std::vector<GroupResource> groups{{FixtureName{9, {}}, {Square(16, 4, Red, 1), Square(32, 8, Green, 2)}, 0x409, {}},
                                            {FixtureName{2, {}}, {Square(48, 32, Blue, 3)}, 0x409, {}}};
    PeOptions plus;
    plus.pe32Plus = true;
    // The same two groups in a PE32 executable, a PE32+ executable and an NE executable.
    for (const Bytes& file : {MakePe(groups).bytes, MakePe(groups, plus).bytes, MakeNe(groups)}) {
        const auto picture = Decoded(ThumbnailOf(file, 48));
        ASSERT_TRUE(picture);
        // The first group has only images smaller than 48, so its largest, the 32 x 32 green one,
        // is taken at its own size.
        EXPECT_EQ(picture->width, 32);
        EXPECT_EQ(picture->centre, Green);
    }
}

// A stored PNG taken at its own size is passed on as stored.
TEST_F(ThumbnailTest, StoredPngAtItsOwnSizeIsPassedOn)
{
    // Left half semi-transparent red, right half opaque green; equal bytes show that the stored
    // PNG itself was returned.
    const Bytes png = MakePng(40, 40, [](int x, int) { return x < 20 ? 0x80FF0000u : 0xFF00FF00u; });
    const auto thumbnail = ThumbnailOf(MakeIco({Entry(png, 1, 40, 40)}), 128);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(*thumbnail, png);
}

TEST_F(ThumbnailTest, NoReadableIconGivesNothing)
{
    // Each file stops at a different point: not an icon source, no group, a group whose image is
    // not found, and an image that does not decode.
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"not an icon source", Bytes{'t', 'e', 'x', 't'}},
        {"an executable without icons", MakePe({}).bytes},
        {"a group whose images are all missing", MakePe({{FixtureName{1, {}}, {Entry({})}, 0x409, {}}}).bytes},
        {"an image that does not decode", MakeIco({Entry(Bytes(64, 0xEE))})},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ThumbnailOf(file, 128));
    }
}

// Offset of needle's first occurrence, or the size of haystack when it is absent.
size_t Find(const Bytes& haystack, const Bytes& needle)
{
    return static_cast<size_t>(std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) -
                               haystack.begin());
}

// An icon file cut inside its large PNG reads zeros in the rest of it, which do not decode, and
// falls back to the small image. Executables store their groups after the images, so a cut there
// leaves no group. Nothing before the first image gives nothing.
TEST_F(ThumbnailTest, FileCutShort)
{
    // Red and green follow x and y, so the 256 x 256 PNG holds varied data; its entry states 0 by
    // 0.
    const Bytes png = MakePng(256, 256, [](int x, int y) { return Argb({uint8_t(x), uint8_t(y), 0}); });
    const std::vector<IconEntry> entries{Square(16, 4, Red, 1), Entry(png, 1, 0, 0)};
    std::vector<IconEntry> executableEntries = entries;
    // In the executable the two images need distinct ids; the icon file keeps both at 1.
    executableEntries[1].id = 2;
    const Bytes ico = MakeIco(entries);
    const Bytes pe = MakePe({{FixtureName{1, {}}, executableEntries, 0x409, {}}}).bytes;
    // Each case names, by reference, the part the cut falls in (compared by address below) and the
    // thumbnail width expected, none when nothing comes back.
    const struct {
        const char* name;
        const Bytes& whole;
        const Bytes& cutInside;
        std::optional<int> width;
    } cases[] = {
        {"icon file, whole", ico, ico, 128},
        {"icon file cut inside the PNG", ico, png, 16},
        {"icon file cut before its images", ico, entries[0].block, std::nullopt},
        {"executable, whole", pe, pe, 128},
        {"executable cut inside the PNG", pe, png, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Where the named part starts in the whole file; for the PNG, that is where its block sits
        // inside the file.
        const size_t at = Find(c.whole, c.cutInside);
        ASSERT_LT(at, c.whole.size());
        // Whole, or cut in the middle of the part named; the small image comes before the PNG.
        const size_t length = &c.cutInside == &c.whole ? c.whole.size()
                              : &c.cutInside == &png   ? at + png.size() / 2
                                                       : at;
        // The file is kept whole, cut half way into the PNG, or cut where the named part starts.
        const auto picture = Decoded(ThumbnailOf(Bytes(c.whole.begin(), c.whole.begin() + static_cast<long>(length)), 128));
        ASSERT_EQ(picture.has_value(), c.width.has_value());
        if (!picture)
            continue;
        EXPECT_EQ(picture->width, *c.width);
        // Only the fallback to the 16 x 16 red image has a single colour to check; the 128-wide
        // results are the scaled gradient.
        if (*c.width == 16) {
            EXPECT_EQ(picture->centre, Red);
        }
    }
}

} // namespace
} // namespace brisvane
