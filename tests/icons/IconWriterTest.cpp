// The icon file writer: exact bytes, colour mapping, mask, and whole-or-nothing saves.
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "icons/DrawableIcon.h"
#include "icons/IconPreview.h"
#include "images/FixedColorTable.h"
#include "images/SixteenColorEncoder.h"
#include "support/Errors.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using fixtures::Bytes;
using fixtures::Get16;
using fixtures::Get32;
using testing::TestFolder;

// Builds a true-colour image of one colour; only the pixels are set, and the mask is left as
// TrueColor made it.
IconImage Filled(int w, int h, Rgb color)
{
    IconImage image = IconImage::TrueColor(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, color);
    return image;
}

// Returns the 4-bit palette index the writer stored for pixel (x, y) of a one-image file of w by h
// pixels.
uint8_t ColorIndexAt(const Bytes& file, int w, int h, int x, int y)
{
    // Colour rows hold 4 bits a pixel, padded to whole 32-bit words: 2 wide gives (8 + 31) / 32 *
    // 4 = 4 bytes and 32 wide gives 16.
    const size_t stride = (4 * static_cast<size_t>(w) + 31) / 32 * 4;
    // Pixel data starts at 126, which is 6 header bytes, 16 for the entry, 40 for the info header
    // and 16 four-byte palette entries. Rows are stored bottom first, so y = 0 is the last row.
    const uint8_t pair = file[126 + stride * static_cast<size_t>(h - 1 - y) + x / 2];
    // An even x sits in the high nibble of its byte and an odd x in the low one.
    return x % 2 ? pair & 0x0F : pair >> 4;
}

// The expected layout for a square side: the file size, the bytes in each colour row and the bytes
// in each padded mask row.
struct SizeCase {
    int side;
    size_t fileSize;
    uint32_t colorRowBytes;
    uint32_t maskRowBytes;
};

// Names each case by its side in gtest's failure messages.
void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.side << " x " << c.side;
}

class WriterSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WriterSizes, LaysOutHeaderEntryTableAndRows)
{
    const SizeCase c = GetParam();
    // A single white fill keeps the sizes independent of the pixel values.
    const Bytes file = EncodeIconImage(Filled(c.side, c.side, {255, 255, 255}));
    ASSERT_EQ(file.size(), c.fileSize);
    // Reserved word 0, type 1 and one image in the directory.
    EXPECT_EQ(Get16(file, 0), 0u);
    EXPECT_EQ(Get16(file, 2), 1u);
    EXPECT_EQ(Get16(file, 4), 1u);
    EXPECT_EQ(file[6], static_cast<uint8_t>(c.side));
    EXPECT_EQ(file[7], static_cast<uint8_t>(c.side));
    // The program's own bytes 8 to 13: colour word 4, planes 0, bit count 0.
    EXPECT_EQ(Get16(file, 8), 4u);
    EXPECT_EQ(Get16(file, 10), 0u);
    EXPECT_EQ(Get16(file, 12), 0u);
    // The entry's byte count is everything after the 6-byte header and the 16-byte entry, and its
    // offset is 22.
    EXPECT_EQ(Get32(file, 14), c.fileSize - 22);
    EXPECT_EQ(Get32(file, 18), 22u);
    EXPECT_EQ(Get32(file, 22), 40u);
    EXPECT_EQ(Get32(file, 26), static_cast<uint32_t>(c.side));
    // The info header's height counts the colour rows and the mask rows together, so it is twice
    // the side.
    EXPECT_EQ(Get32(file, 30), static_cast<uint32_t>(2 * c.side));
    EXPECT_EQ(Get16(file, 34), 1u);
    EXPECT_EQ(Get16(file, 36), 4u);
    EXPECT_EQ(Get32(file, 38), 0u);
    // The image-size field counts only the colour rows, for example 32 * 16 = 512.
    EXPECT_EQ(Get32(file, 42), c.side * c.colorRowBytes);
    // Bytes 46 to 61 hold both resolutions and both colour counts, and all of them are zero.
    for (size_t at = 46; at < 62; ++at)
        EXPECT_EQ(file[at], 0) << at;
    // The 16-entry palette is stored blue, green, red and then a zero byte for each entry.
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(file[62 + 4 * i], FixedColorTable[i].blue);
        EXPECT_EQ(file[63 + 4 * i], FixedColorTable[i].green);
        EXPECT_EQ(file[64 + 4 * i], FixedColorTable[i].red);
        EXPECT_EQ(file[65 + 4 * i], 0);
    }
    // Checks that the three cases agree with themselves: 32 gives 126 + 32 * (16 + 4) = 766.
    EXPECT_EQ(126 + c.side * (c.colorRowBytes + c.maskRowBytes), c.fileSize);
}

// For 48, a colour row is 192 bits (24 bytes) and its 48 mask bits fill 6 bytes, padded to 8,
// giving 126 + 48 * 32 = 1662. For 16, the mask's 2 bytes pad to 4.
INSTANTIATE_TEST_SUITE_P(Sides, WriterSizes,
                         ::testing::Values(SizeCase{32, 766, 16, 4}, SizeCase{16, 318, 8, 4},
                                           SizeCase{48, 1662, 24, 8}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return "Side" + std::to_string(info.param.side);
                         });

// A width of 256 doesn't fit the entry's byte, so the entry stores 0 there while the info header
// keeps the full 256.
TEST(IconWriter, WidthOf256WritesWidthByteZero)
{
    const Bytes file = EncodeIconImage(Filled(256, 1, {0, 0, 0}));
    EXPECT_EQ(file[6], 0);
    EXPECT_EQ(file[7], 1);
    EXPECT_EQ(Get32(file, 26), 256u);
}

TEST(IconWriter, MapsEachColourToItsNearestTableEntry)
{
    struct Case {
        Rgb color;
        uint8_t index;
    } cases[] = {
        {{255, 0, 0}, 9},    {{0, 0, 0}, 0},       {{255, 255, 255}, 15}, {{192, 192, 192}, 7},
        {{128, 128, 128}, 8}, {{0, 0, 128}, 4},    {{250, 10, 5}, 9},     {{200, 200, 190}, 7},
        {{64, 0, 0}, 0},     // equally far from black and maroon: the lower index wins
        {{160, 160, 160}, 7}, // 32 from grey and silver: silver (7) before grey (8)
    };
    // Each colour fills a 2 by 1 image, so both nibbles of the first pixel byte are checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.color.red) + "," + std::to_string(c.color.green) + "," +
                     std::to_string(c.color.blue));
        const Bytes file = EncodeIconImage(Filled(2, 1, c.color));
        EXPECT_EQ(ColorIndexAt(file, 2, 1, 0, 0), c.index);
        EXPECT_EQ(ColorIndexAt(file, 2, 1, 1, 0), c.index);
    }
}

// A 3 by 2 image has 12-bit colour rows and 3-bit mask rows, and each pads to 4 bytes, so the file
// is 126 + 2 * (4 + 4) = 142 bytes.
TEST(IconWriter, WritesRowsBottomFirstAndMaskBitForBit)
{
    IconImage image = IconImage::TrueColor(3, 2);
    image.SetPixel(0, 0, {255, 0, 0});   // top-left red
    image.SetPixel(2, 1, {0, 0, 255});   // bottom-right blue
    image.SetPixel(1, 0, {255, 255, 0}); // yellow under a set mask bit keeps its colour
    image.SetMaskBit(1, 0, true);
    image.SetMaskBit(0, 1, true);
    const Bytes file = EncodeIconImage(image);
    ASSERT_EQ(file.size(), 126u + 2 * (4 + 4));
    // Bottom row first: pixels 0 (black), 1 (black), 2 (blue = 12); padding zero.
    EXPECT_EQ(file[126], 0x00);
    // Pixel 2 takes the high nibble of the second byte, so blue's index 12 gives 0xC0.
    EXPECT_EQ(file[127], 0xC0);
    EXPECT_EQ(file[128], 0x00);
    // Top row: red (9), yellow (11), black.
    EXPECT_EQ(file[130], 0x9B);
    // The third pixel (black, 0) takes the high nibble, and the low nibble is padding.
    EXPECT_EQ(file[131], 0x00);
    // Mask: bottom row has bit 0 set, top row bit 1; no padding bits.
    EXPECT_EQ(file[134], 0x80);
    EXPECT_EQ(file[138], 0x40);
    // The mask starts at 126 + 2 * 4 = 134, and every other mask byte stays zero.
    EXPECT_EQ(file[135] | file[136] | file[137] | file[139] | file[140] | file[141], 0);
}

TEST(IconWriter, ReadsIndexedImagesThroughTheirTable)
{
    IconImage image;
    image.width = 8;
    image.height = 1;
    image.bitsPerPixel = 1;
    image.colorTable = {{0, 255, 0}, {255, 255, 255}};
    // The 1-bit row 0x0F makes pixels 0 to 3 table entry 0 (green) and pixels 4 to 7 entry 1
    // (white).
    image.colorRows = {0x0F, 0, 0, 0};
    image.maskRows = {0, 0, 0, 0};
    const Bytes file = EncodeIconImage(image);
    EXPECT_EQ(file[126], 0xAA); // green, green
    // Byte 128 holds pixels 4 and 5, both white, so it has index 15 in both nibbles.
    EXPECT_EQ(file[128], 0xFF); // white, white
}

// An image with a size but no colour rows is refused with the bitmap message.
TEST(IconWriter, ImageWithoutColourPixelsIsNotValid)
{
    IconImage image;
    image.width = 32;
    image.height = 32;
    try {
        EncodeIconImage(image);
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
}

// --- saving -----------------------------------------------------------------------------------

TEST(IconSave, SecondSaveWritesTheStoredBytesAgain)
{
    TestFolder folder;
    DrawableIcon icon;
    icon.SetImage(Filled(32, 32, {0, 128, 0}));
    icon.SaveIconFile(folder / "a.ico");
    // A successful save keeps the encoded bytes on the icon, and the second save writes those same
    // bytes.
    ASSERT_TRUE(icon.StoredBytes());
    icon.SaveIconFile(folder / "b.ico");
    EXPECT_EQ(fixtures::ReadFile(folder / "a.ico"), fixtures::ReadFile(folder / "b.ico"));
    EXPECT_EQ(fixtures::ReadFile(folder / "a.ico"), *icon.StoredBytes());
    // The 766 bytes match the 32 by 32 size case above.
    EXPECT_EQ(fixtures::ReadFile(folder / "a.ico").size(), 766u);

    icon.SetImage(Filled(16, 16, {0, 0, 0})); // a new image drops the stored bytes
    EXPECT_FALSE(icon.StoredBytes());
}

TEST(IconSave, MissingFolderNamesThePathAndWritesNothing)
{
    TestFolder folder;
    DrawableIcon icon;
    icon.SetImage(Filled(32, 32, {0, 0, 0}));
    // The "$0" in the name must come back unchanged in the error message.
    const std::string path = folder / "missing/x$0.ico";
    try {
        icon.SaveIconFile(path);
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
    }
    // Nothing is left in the folder, not even a temporary file.
    EXPECT_TRUE(folder.Names().empty());
}

TEST(IconSave, EmptyIconFailsAndLeavesAnEarlierFileUntouched)
{
    TestFolder folder;
    const std::string path = folder / "x.ico";
    fixtures::WriteFile(path, {1, 2, 3});
    DrawableIcon icon;
    try {
        // The empty icon is refused before anything is written, so the existing 3-byte file
        // survives.
        icon.SaveIconFile(path);
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Icon image is not valid");
    }
    EXPECT_EQ(fixtures::ReadFile(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.ico"}); // no temporary left behind
}

TEST(IconSave, EmptyIconCreatesNoFile)
{
    TestFolder folder;
    DrawableIcon icon;
    EXPECT_THROW(icon.SaveIconFile(folder / "x.ico"), EInvalidGraphic);
    EXPECT_TRUE(folder.Names().empty());
}

TEST(IconSave, ReadOnlyTargetStaysAsItIs)
{
    TestFolder folder;
    const std::string path = folder / "x.ico";
    fixtures::WriteFile(path, {9});
    // The file is made read-only, so replacing it must fail with a create error and leave its one
    // byte.
    chmod(path.c_str(), 0444);
    DrawableIcon icon;
    icon.SetImage(Filled(32, 32, {0, 0, 0}));
    EXPECT_THROW(icon.SaveIconFile(path), EFCreateError);
    EXPECT_EQ(fixtures::ReadFile(path), Bytes{9});
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.ico"});
}

TEST(IconSave, FolderAsTargetIsRefused)
{
    TestFolder folder;
    mkdir((folder / "x.ico").c_str(), 0755);
    DrawableIcon icon;
    icon.SetImage(Filled(32, 32, {0, 0, 0}));
    // A folder standing at the target path is refused with a create error.
    EXPECT_THROW(icon.SaveIconFile(folder / "x.ico"), EFCreateError);
}

TEST(IconSave, ReplacesExistingFileKeepingItsModeAndFollowsLinks)
{
    TestFolder folder;
    const std::string real = folder / "real.ico";
    fixtures::WriteFile(real, {1});
    chmod(real.c_str(), 0640);
    ASSERT_EQ(symlink("real.ico", (folder / "link.ico").c_str()), 0);
    DrawableIcon icon;
    icon.SetImage(Filled(32, 32, {0, 0, 0}));
    // Saving through the link must write the file it points to, leave the link a link, keep the
    // mode 0640 and leave no extra name in the folder.
    icon.SaveIconFile(folder / "link.ico");

    struct stat info;
    ASSERT_EQ(lstat((folder / "link.ico").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(fixtures::ReadFile(real).size(), 766u);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link.ico", "real.ico"}));
}

TEST(IconSave, NewFileGetsModeFromTheUmask)
{
    TestFolder folder;
    // With umask 027, a new file comes out 0640, which is 0666 with the group write bit and all
    // other bits cleared.
    const mode_t old = umask(027);
    DrawableIcon icon;
    icon.SetImage(Filled(32, 32, {0, 0, 0}));
    icon.SaveIconFile(folder / "x.ico");
    // The umask is process-wide, so it is restored straight after the save, before any assertion
    // can return early.
    umask(old);
    struct stat info;
    ASSERT_EQ(stat((folder / "x.ico").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A full disk, made with a file-size limit; runs in a child process.
[[noreturn]] void SaveUnderFileSizeLimit(const std::string& path)
{
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
    // child.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    // A 100-byte limit is well under the 766 bytes a 32 by 32 icon needs.
    limit.rlim_cur = limit.rlim_max = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    DrawableIcon icon;
    icon.SetImage(Filled(32, 32, {0, 0, 0}));
    // Exit code 1 means the save didn't throw, 2 means the wrong message or no stored bytes, and 3
    // means some other exception.
    int code = 1;
    try {
        icon.SaveIconFile(path);
    } catch (const EWriteError& e) {
        // The encoded bytes are kept, as after any failed write.
        code = std::string(e.what()) == "Stream write error" && icon.StoredBytes() ? 0 : 2;
    } catch (...) {
        code = 3;
    }
    // _exit ends the child at once, without running the destructors and exit handlers the child
    // inherited.
    _exit(code);
}

TEST(IconSave, ShortWriteFailsWithoutTouchingTheTarget)
{
    TestFolder folder;
    const std::string path = folder / "x.ico";
    fixtures::WriteFile(path, {7, 7});
    // EXPECT_EXIT runs the save in a child process, so the size limit and the ignored signal never
    // reach this process.
    EXPECT_EXIT(SaveUnderFileSizeLimit(path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(fixtures::ReadFile(path), (Bytes{7, 7}));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.ico"});
}

TEST(IconPreview, EmptySavesNothingAndAnIconSavesItsFile)
{
    TestFolder folder;
    IconPreview preview;
    // An empty preview refuses to save and creates no file. Once it has a 16 by 16 image, it
    // writes the 318 bytes of the 16 size case.
    EXPECT_THROW(preview.Save(folder / "x.ico"), EInvalidGraphic);
    EXPECT_TRUE(folder.Names().empty());

    preview.Icon().SetImage(Filled(16, 16, {255, 0, 0}));
    preview.Save(folder / "x.ico");
    EXPECT_EQ(fixtures::ReadFile(folder / "x.ico").size(), 318u);
}

} // namespace
} // namespace brisvane
