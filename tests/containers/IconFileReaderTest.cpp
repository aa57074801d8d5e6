// Reading icon files: load errors, the size before and after decoding, the chosen image, and
// files that cannot be read soundly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "containers/IconFileReader.h"
#include "icons/DrawableIcon.h"
#include "support/Errors.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;

// Writes the bytes under the given name in the test folder and returns the full path, which is
// what LoadIconFile takes; the default name suits tests that need only one file.
std::string WriteIco(const TestFolder& folder, const Bytes& bytes, const std::string& name = "x.ico")
{
    WriteFile(folder / name, bytes);
    return folder / name;
}

TEST(IconFileLoad, FailuresNameTheirClassAndKeepWhatWasHeld)
{
    TestFolder folder;
    // A sound 16 x 16 icon, loaded before every failing case below so that each failure can be
    // checked for leaving these bytes in place.
    const std::string good = WriteIco(folder, MakeIco({Entry(SolidDib(16, 4, {255, 0, 0}), 1, 16, 16, 16)}));
    // Five bytes stop one short of the six-byte header (reserved word, type word, count), which
    // the case table expects to surface as a stream read error rather than as an invalid image.
    WriteFile(folder / "five.ico", {0, 0, 1, 0, 1});
    // The trailing 2 builds the file with a cursor type word; loading it fails as an invalid image
    // even though its entry and bitmap are sound.
    const std::string cursor = WriteIco(folder, MakeIco({Entry(SolidDib(32, 24, {1, 2, 3}))}, 2), "c.cur");
    // A FIFO, like a missing path and the folder itself, must fail to open with the path in the
    // message, and must do so without blocking on a writer.
    mkfifo((folder / "pipe.ico").c_str(), 0600);
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {folder / "five.ico", "Stream read error"},
        {folder / "c.cur", "Icon image is not valid"},
        {folder / "missing.ico", "Cannot open file " + folder / "missing.ico"},
        {folder / "pipe.ico", "Cannot open file " + folder / "pipe.ico"},
        {folder.path(), "Cannot open file " + folder.path()},
    };
    // Each case runs on a fresh icon that already holds the good file, so the check after the
    // catch shows that a failed load leaves the earlier bytes untouched; the message is compared
    // as exact text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DrawableIcon icon;
        icon.LoadIconFile(good);
        try {
            icon.LoadIconFile(c.path);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(*icon.StoredBytes(), ReadFile(good));
    }
    // The same failures are checked by exception class on an icon that holds nothing, so callers
    // can catch EReadError, EInvalidGraphic and EFOpenError separately.
    DrawableIcon icon;
    EXPECT_THROW(icon.LoadIconFile(folder / "five.ico"), EReadError);
    EXPECT_THROW(icon.LoadIconFile(cursor), EInvalidGraphic);
    EXPECT_THROW(icon.LoadIconFile(folder / "missing.ico"), EFOpenError);
}

TEST(IconFileLoad, SizeIsTheLargeIconSizeUntilDecoded)
{
    TestFolder folder;
    DrawableIcon icon;
    // The file's only entry is 16 x 16, yet until DecodedImage runs the icon reports 32 x 32, so
    // code that reads IconWidth before and after a decode can see two different answers.
    icon.LoadIconFile(WriteIco(folder, MakeIco({Entry(SolidDib(16, 4, {255, 0, 0}), 1, 16, 16, 16)})));
    EXPECT_EQ(icon.IconWidth(), 32);
    EXPECT_EQ(icon.IconHeight(), 32);
    EXPECT_EQ(icon.DecodedImage().width, 16);
    EXPECT_EQ(icon.IconWidth(), 16);
    EXPECT_EQ(icon.IconHeight(), 16);
}

TEST(IconFileLoad, TypeZeroIsTheDefaultApplicationIcon)
{
    TestFolder folder;
    // Six zero bytes give reserved 0, type 0 and count 0. Type 0 is not refused the way the cursor
    // type is: the load yields a 32 x 32 picture without alpha.
    Bytes bytes(6, 0);
    DrawableIcon icon;
    icon.LoadIconFile(WriteIco(folder, bytes));
    const IconImage& image = icon.DecodedImage();
    EXPECT_EQ(icon.IconWidth(), 32);
    EXPECT_EQ(icon.IconHeight(), 32);
    EXPECT_FALSE(image.hasAlpha);
    struct Pixel {
        int x, y;
        bool masked;
        Rgb color;
    } pixels[] = {{0, 0, true, {0, 0, 0}},    {30, 15, true, {0, 0, 0}},   {2, 10, false, {0, 0, 0}},
                  {29, 29, false, {0, 0, 0}}, {3, 3, false, {0, 0, 128}}, {28, 7, false, {0, 0, 128}},
                  {3, 8, false, {255, 255, 255}}, {28, 28, false, {255, 255, 255}}};
    // The sampled points cover masked corners, black areas, dark blue and white; on failure the
    // streamed coordinates name the pixel.
    for (const Pixel& p : pixels) {
        EXPECT_EQ(image.MaskBit(p.x, p.y), p.masked) << p.x << "," << p.y;
        EXPECT_EQ(image.PixelColor(p.x, p.y), p.color) << p.x << "," << p.y;
    }
}

TEST(IconFileDecode, ChoosesLikeTheRuleAndScalesToTheEntrySize)
{
    TestFolder folder;
    DrawableIcon icon;
    // 16 x 16 16-colour, 32 x 32 16-colour, 32 x 32 rich (chosen), 48 x 48 rich. The chosen
    // entry says 32 x 32 but its bitmap is 16 x 16: it is scaled up to the entry's size.
    Bytes ico = MakeIco({Entry(SolidDib(16, 4, {255, 0, 0}), 1, 16, 16, 16), Entry(SolidDib(32, 4, {0, 0, 255}), 1, 32, 32, 16),
                         Entry(SolidDib(16, 24, {0, 255, 0})), Entry(SolidDib(48, 24, {9, 9, 9}), 1, 48, 48)});
    Put16(ico, 0, 0x1234); // the reserved word is never checked
    icon.LoadIconFile(WriteIco(folder, ico));
    // Of the four candidates, the chosen one is neither the largest nor the first; here the 32 x
    // 32 size wins over 48 x 48, and the richer depth wins among the 32 x 32 entries.
    const IconImage& image = icon.DecodedImage();
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    // Pixel (31, 31) exists only after the 16 x 16 bitmap is scaled to the entry's 32 x 32, so
    // this check fails if the decoder keeps the bitmap's own size.
    EXPECT_EQ(image.PixelColor(31, 31), (Rgb{0, 255, 0}));
}

TEST(IconFileDecode, BlockPastTheEndReadsZeros)
{
    TestFolder folder;
    Bytes ico = MakeIco({Entry(SolidDib(32, 24, {255, 0, 0}))});
    ico.resize(ico.size() - 200); // the mask and part of the top rows are missing
    DrawableIcon icon;
    icon.LoadIconFile(WriteIco(folder, ico));
    const IconImage& image = icon.DecodedImage();
    // Rows are stored bottom-up, so the bottom row (y 31) comes first in the block and survives
    // the cut, while the top row (y 0) falls in the missing tail and reads as zero bytes, which is
    // black.
    EXPECT_EQ(image.PixelColor(0, 31), (Rgb{255, 0, 0}));
    EXPECT_EQ(image.PixelColor(31, 0), (Rgb{0, 0, 0}));
    // The mask lies wholly in the removed tail, so it reads as zeros and no pixel is masked.
    EXPECT_FALSE(image.MaskBit(0, 31));
}

TEST(IconFileDecode, UnsoundFilesAreNotValid)
{
    // Builds a 32 x 32 4-bit block, lets one case alter it and wraps it as a 16-colour entry, so
    // each case differs from a sound file in a single field.
    auto withBlock = [](std::function<void(Bytes&)> change) {
        Bytes block = SolidDib(32, 4, {255, 0, 0});
        change(block);
        return MakeIco({Entry(block, 1, 32, 32, 16)});
    };
    // PNG data in an entry is among the inputs DecodeIconFile refuses.
    const Bytes png = MakeIco({Entry(MakePng(32, 32, [](int, int) { return 0xFF00FF00u; }))});
    Bytes noEntries = MakeIco({});
    Bytes directoryCut = MakeIco({Entry({}, 1, 32, 32, 16), Entry({}, 1, 32, 32, 16)});
    // A directory of two entries needs 6 + 2 × 16 = 38 bytes; cutting to 20 leaves even the first
    // entry incomplete.
    directoryCut.resize(20);
    Bytes widthZero = MakeIco({Entry(SolidDib(32, 4, {0, 0, 0}), 1, 0, 32, 16)});
    // Short of its colour rows, and the file does not hold the rest: no extent to read instead.
    Bytes blockTooSmall = MakeIco({Entry(SolidDib(32, 4, {0, 0, 0}), 1, 32, 32, 16)});
    // Offset 6 + 8 is the first entry's block-size field; 40 + 64 + 511 is one byte short of a
    // 40-byte header, a 16-colour table of 4-byte entries and 32 rows of 16 bytes.
    Put32(blockTooSmall, 6 + 8, 40 + 64 + 511);
    // The file then ends exactly at the declared block end, after 22 bytes of header and
    // directory, so no bytes past the block could stand in for the missing row byte.
    blockTooSmall.resize(22 + 40 + 64 + 512);
    const std::pair<const char*, Bytes> cases[] = {
        {"count 0", noEntries},
        {"directory past the end", directoryCut},
        {"width byte 0", widthZero},
        {"block smaller than its rows", blockTooSmall},
        {"png", png},
        {"header size 12", withBlock([](Bytes& b) { Put32(b, 0, 12); })},
        {"compression 2", withBlock([](Bytes& b) { Put32(b, 16, 2); })},
        {"colours used 15", withBlock([](Bytes& b) { Put32(b, 32, 15); })},
        {"negative height", withBlock([](Bytes& b) { Put32(b, 8, static_cast<uint32_t>(-64)); })},
        {"bit count 3", withBlock([](Bytes& b) { Put16(b, 14, 3); })},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        try {
            // Calls the decoder on bytes alone, without a file or DrawableIcon, so every case
            // fails on content and must raise EInvalidGraphic with the same text.
            DecodeIconFile(ByteView(bytes.data(), bytes.size()));
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Icon image is not valid");
        }
    }
}

TEST(IconFileDecode, FailedDecodeIsRetriedAndTheSaveStillCopies)
{
    TestFolder folder;
    const Bytes ico = MakeIco({Entry(SolidDib(32, 24, {1, 1, 1}), 1, 0, 0), Entry(SolidDib(48, 24, {1, 1, 1}), 1, 48, 48)});
    DrawableIcon icon;
    icon.LoadIconFile(WriteIco(folder, ico));
    EXPECT_THROW(icon.DecodedImage(), EInvalidGraphic); // 256 x 256 counts as 0 x 0 and stays chosen
    // After the failed decode no image is kept, and the next call decodes again and fails again
    // instead of returning a cached result.
    EXPECT_FALSE(icon.Image());
    EXPECT_THROW(icon.DecodedImage(), EInvalidGraphic);
    // Saving writes the bytes as loaded even though they never decoded, so a file that cannot be
    // shown can still be copied unchanged.
    icon.SaveIconFile(folder / "copy.ico");
    EXPECT_EQ(ReadFile(folder / "copy.ico"), ico);
}

TEST(IconFileDecode, SaveAfterDecodingWritesTheFileAsRead)
{
    TestFolder folder;
    const Bytes ico = MakeIco({Entry(SolidDib(16, 4, {255, 0, 0}), 1, 16, 16, 16), Entry(SolidDib(32, 32, {0, 0, 255}))});
    DrawableIcon icon;
    icon.LoadIconFile(WriteIco(folder, ico));
    // Decoding first must not change what is saved: the copy equals the loaded bytes, with both
    // entries, not only the one chosen for display.
    icon.DecodedImage();
    icon.SaveIconFile(folder / "copy.ico");
    EXPECT_EQ(ReadFile(folder / "copy.ico"), ico);
}

} // namespace
} // namespace brisvane
