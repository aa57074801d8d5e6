// Files that break a rule of their format in ways every other reader forgives, each taken by every
// command: bitmaps stored without their AND mask, a bare PNG where an icon file is expected,
// directory entries stating less than their bitmap's size, animated cursors whose RIFF size is 0.
// Beside each, the files that stay refused.
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

#include "RunCli.h"
#include "containers/IconFileReader.h"
#include "images/PngDecoder.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::NamesIn;
using testing::TestFolder;
using namespace clitest;

constexpr uint32_t Blue = 0xFF2060C0;

// An opaque disc on a clear ground: what a favicon's alpha channel draws.
uint32_t Disc(int side, int x, int y)
{
    const int d = 2 * x + 1 - side, e = 2 * y + 1 - side;
    return d * d + e * e < (side - 2) * (side - 2) ? Blue : 0;
}

Bytes MasklessDib(int side, int bits, std::function<uint32_t(int x, int y)> pixel)
{
    DibPicture dib;
    dib.width = dib.height = side;
    dib.bits = bits;
    dib.pixel = std::move(pixel);
    dib.maskStored = false;
    return MakeDib(dib);
}

// A favicon as web tools write it: 32 x 32 and 16 x 16 at 32 bits, no masks, exact sizes.
Bytes MasklessFavicon()
{
    return MakeIco({Entry(MasklessDib(32, 32, [](int x, int y) { return Disc(32, x, y); }), 1, 32, 32),
                    Entry(MasklessDib(16, 32, [](int x, int y) { return Disc(16, x, y); }), 2, 16, 16)});
}

void PutEntrySize(Bytes& file, size_t entry, uint32_t size)
{
    Put32(file, 6 + 16 * entry + 8, size);
}

const Bytes Picture = MakePng(48, 48, [](int x, int y) { return Disc(48, x, y); });

const Bytes Stated = SolidDib(32, 4, {255, 0, 0}); // the bitmap the short entries state 8 bytes for

// Icon and cursor files whose first entry states 8 bytes for Stated; a 16 x 16 image follows it.
Bytes ShortEntry(bool cursor)
{
    CursorEntry first{Stated, 5, 6, 1, 32, 32, 4}, second{SolidDib(16, 4, {0, 255, 0}), 1, 1, 2, 16, 16, 4};
    Bytes file = cursor ? MakeCur({first, second})
                        : MakeIco({Entry(Stated, 1, 32, 32, 16, 4), Entry(second.block, 2, 16, 16, 16, 4)});
    PutEntrySize(file, 0, 8);
    return file;
}

// The expected file of --original: the header, its entries as given (8 bytes each, then the
// size and offset of its block) and the blocks in order.
Bytes IconFileOf(uint16_t type, const std::vector<std::pair<Bytes, Bytes>>& entries)
{
    Bytes file(6, 0);
    Put16(file, 2, type);
    Put16(file, 4, static_cast<uint32_t>(entries.size()));
    size_t offset = 6 + 16 * entries.size();
    for (const auto& [head, block] : entries) {
        file.insert(file.end(), head.begin(), head.end());
        Put32(file, file.size(), static_cast<uint32_t>(block.size()));
        Put32(file, file.size(), static_cast<uint32_t>(offset));
        offset += block.size();
    }
    for (const auto& entry : entries)
        file.insert(file.end(), entry.second.begin(), entry.second.end());
    return file;
}

Bytes Ani(uint32_t riffSize)
{
    AniContents form;
    form.frames = {MakeCur({{SolidDib(32, 1, {0, 0, 0}), 3, 4, 1, 32, 32, 1}}),
                   MakeCur({{SolidDib(16, 1, {0, 0, 0}), 2, 2, 1, 16, 16, 1}})};
    form.sequence = {1, 0, 1};
    Bytes ani = MakeAni(form);
    Put32(ani, 4, riffSize);
    return ani;
}

// An animated cursor whose one frame is the short-entry cursor.
Bytes ShortFrameAni()
{
    AniContents form;
    form.frames = {ShortEntry(true)};
    return MakeAni(form);
}

Bytes AniLibrary()
{
    PeOptions options;
    options.resources = {{21, FixtureName{7, {}}, Ani(0)}};
    return MakePe({}, options).bytes;
}

// Every file the cases read, as the folder holds it.
struct InputFile {
    const char* name;
    Bytes bytes;
};

std::vector<InputFile> Inputs()
{
    Bytes cutShort = ShortEntry(false);
    cutShort.resize(6 + 32 + Stated.size() - 1); // the extent the entry falls short of is not all there
    Bytes roomy = MakeIco({Entry(Stated, 1, 32, 32, 16, 4)});
    roomy.resize(roomy.size() + 10, 0xEE);
    PutEntrySize(roomy, 0, static_cast<uint32_t>(Stated.size() + 10));
    Bytes rowsShort = MakeIco({Entry(MasklessDib(32, 32, [](int, int) { return Blue; }), 1, 32, 32)});
    PutEntrySize(rowsShort, 0, Get32(rowsShort, 14) - 1);
    rowsShort.resize(rowsShort.size() - 1);
    Bytes compressed = MakeIco({Entry(SolidDib(32, 32, {1, 2, 3}), 1, 32, 32)});
    Put32(compressed, 22 + 16, 3); // BI_BITFIELDS: not a bitmap an icon holds
    Bytes garbled = Picture;
    for (size_t at = 41; at < garbled.size() - 12; ++at)
        garbled[at] ^= 0x5A; // past IHDR: the image data no longer inflates
    return {
        {"fav.ico", MasklessFavicon()},
        {"flat.ico", MakeIco({Entry(MasklessDib(32, 24, [](int, int) { return 0x2060C0u; }), 1, 32, 32)})},
        {"clear.ico", MakeIco({Entry(MasklessDib(32, 32, [](int, int) { return 0x002060C0u; }), 1, 32, 32)})},
        {"rows-short.ico", rowsShort},
        {"compressed.ico", compressed},
        {"picture.png", Picture},
        {"tree/picture.png", Picture},
        {"tree/favicon.ICO", Picture},
        {"tree/shot.exe", Picture},
        {"garbled.png", garbled},
        {"short.ico", ShortEntry(false)},
        {"short.cur", ShortEntry(true)},
        {"cut-short.ico", cutShort},
        {"roomy.ico", roomy},
        {"short-frame.ani", ShortFrameAni()},
        {"close.cur", Ani(0)},
        {"past.ani", Ani(static_cast<uint32_t>(Ani(0).size() + 100))},
        {"ani.dll", AniLibrary()},
    };
}

Bytes InputBytes(const std::string& name)
{
    for (const InputFile& input : Inputs())
        if (name == input.name)
            return input.bytes;
    return {};
}

// The width a PNG's header states.
uint32_t PngWidth(const Bytes& png)
{
    return png.size() < 24 ? 0 : static_cast<uint32_t>(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19]);
}

// A pixel's alpha in a PNG the run wrote.
uint8_t AlphaAt(const Bytes& png, int x, int y)
{
    const auto image = DecodePngRgba(ByteView(png.data(), png.size()));
    EXPECT_TRUE(image);
    return image ? image->Pixel(x, y)[3] : 0;
}

// A run of one command and what it must give: its status, its standard output (nothing: not
// looked at), its standard error, and the file it writes with what that file must hold.
struct LenientCase {
    const char* name;
    std::vector<std::string> args;
    int status = 0;
    std::optional<std::string> out;
    std::string err;
    std::string written; // under the output folder "o"
    std::function<void(const Bytes& written)> check;
};

std::string CaseName(const ::testing::TestParamInfo<LenientCase>& info)
{
    return info.param.name;
}

void PrintTo(const LenientCase& c, std::ostream* out)
{
    *out << c.name;
}

class Lenient : public ::testing::TestWithParam<LenientCase> {};

TEST_P(Lenient, AsOtherReaders)
{
    const LenientCase& c = GetParam();
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    for (const InputFile& input : Inputs())
        WriteFile(folder / input.name, input.bytes);
    mkdir((folder / "o").c_str(), 0755);
    SCOPED_TRACE(CommandLine(c.args));
    const CliRun run = RunCli(c.args, folder.path());
    EXPECT_EQ(run.status, c.status);
    if (c.out) {
        EXPECT_EQ(run.out, *c.out);
    }
    EXPECT_EQ(run.err, c.err);
    if (c.written.empty()) {
        EXPECT_EQ(NamesIn(folder / "o"), std::vector<std::string>{});
        return;
    }
    EXPECT_EQ(NamesIn(folder / "o"), std::vector<std::string>{c.written});
    const Bytes written = ReadFile(folder / ("o/" + c.written));
    ASSERT_FALSE(written.empty());
    if (c.check)
        c.check(written);
}

// The 16-colour icon the plain extraction wrote: masked (and black) off the disc, blue-ish on it.
void MaskedOffTheDisc(const Bytes& ico)
{
    const DecodedIcon icon = DecodeIconFile(ByteView(ico.data(), ico.size()));
    EXPECT_TRUE(icon.image.MaskBit(0, 0));
    EXPECT_FALSE(icon.image.MaskBit(16, 16));
    EXPECT_EQ(icon.image.PixelColor(0, 0), (Rgb{0, 0, 0}));
}

void ClearOffTheDisc(const Bytes& png)
{
    EXPECT_EQ(AlphaAt(png, 0, 0), 0);
    EXPECT_EQ(AlphaAt(png, 16, 16), 255);
}

void Opaque(const Bytes& png)
{
    EXPECT_EQ(AlphaAt(png, 0, 0), 255);
}

// The 32 x 32 image, not the 16 x 16 one after it.
void Wide32(const Bytes& png)
{
    EXPECT_EQ(PngWidth(png), 32u);
}

void Bitmap(const Bytes& bmp)
{
    EXPECT_EQ(bmp.size(), 2102u);
}

const std::string Written1 = ": 1 icon, 1 written, 0 saves failed, 0 unreadable\n";

// A bitmap whose entry ends with its colour rows has no mask: a 32-bit one takes its transparency
// from alpha (none when alpha is all zero), any other is opaque.
INSTANTIATE_TEST_SUITE_P(
    MasklessBitmaps, Lenient,
    ::testing::Values(
        LenientCase{"list", {"list", "fav.ico"}, 0, "1\n0\t32\t32\t32\tbmp\n", "", "", {}},
        LenientCase{"extract", {"extract", "fav.ico", "-o", "o"}, 0, "fav.ico" + Written1, "", "fav$0.ico", MaskedOffTheDisc},
        LenientCase{"extract_png", {"extract", "--png", "fav.ico", "-o", "o"}, 0, "fav.ico" + Written1, "", "fav$0.png",
                    ClearOffTheDisc},
        LenientCase{"extract_png_16", {"extract", "--png", "--size", "16", "fav.ico", "-o", "o"}, 0, std::nullopt, "",
                    "fav$0.png", [](const Bytes& png) { EXPECT_EQ(AlphaAt(png, 0, 0), 0); EXPECT_EQ(AlphaAt(png, 8, 8), 255); }},
        LenientCase{"thumbnail", {"thumbnail", "-s", "32", "fav.ico", "o/t.png"}, 0, "", "", "t.png", ClearOffTheDisc},
        LenientCase{"convert", {"convert", "fav.ico", "-o", "o"}, 0, std::nullopt, "", "fav.bmp", Bitmap},
        LenientCase{"bits_24_opaque", {"extract", "--png", "flat.ico", "-o", "o"}, 0, std::nullopt, "", "flat$0.png", Opaque},
        LenientCase{"alpha_all_zero_opaque", {"extract", "--png", "clear.ico", "-o", "o"}, 0, std::nullopt, "",
                    "clear$0.png", Opaque},
        LenientCase{"colour_rows_short_refused", {"extract", "--png", "rows-short.ico", "-o", "o"}, 1,
                    "rows-short.ico: 1 icon, 0 written, 0 saves failed, 1 unreadable\n",
                    "brisvane-cli: rows-short.ico: icon 0: no image to write\n", "", {}},
        LenientCase{"compression_refused", {"extract", "--png", "compressed.ico", "-o", "o"}, 1,
                    "compressed.ico: 1 icon, 0 written, 0 saves failed, 1 unreadable\n",
                    "brisvane-cli: compressed.ico: icon 0: no image to write\n", "", {}}),
    CaseName);

// A file that starts with the PNG signature is an icon file of that one image, in every command
// given it by name; a tree walk takes it only under a name ending in .ico.
INSTANTIATE_TEST_SUITE_P(
    BarePng, Lenient,
    ::testing::Values(
        LenientCase{"list", {"list", "picture.png"}, 0, "1\n0\t48\t48\t32\tpng\n", "", "", {}},
        LenientCase{"list_json", {"list", "--json", "picture.png"}, 0,
                    "[\n {\"index\": 0, \"name\": 1, \"language\": 0, \"images\": [{\"id\": 1, \"width\": 48, \"height\": 48, "
                    "\"bits\": 32, \"format\": \"png\", \"size\": " + std::to_string(Picture.size()) + "}], \"languages\": "
                    "[{\"language\": 0, \"images\": [{\"id\": 1, \"width\": 48, \"height\": 48, \"bits\": 32, \"format\": "
                    "\"png\", \"size\": " + std::to_string(Picture.size()) + "}]}]}\n]\n", "", "", {}},
        LenientCase{"extract", {"extract", "picture.png", "-o", "o"}, 0, "picture.png" + Written1, "", "picture$0.ico",
                    MaskedOffTheDisc},
        LenientCase{"extract_png", {"extract", "--png", "picture.png", "-o", "o"}, 0, "picture.png" + Written1, "",
                    "picture$0.png", [](const Bytes& png) { EXPECT_EQ(PngWidth(png), 48u); ClearOffTheDisc(png); }},
        LenientCase{"extract_original", {"extract", "--original", "picture.png", "-o", "o"}, 0, "picture.png" + Written1,
                    "", "picture$0.ico",
                    [](const Bytes& ico) { EXPECT_EQ(ico, IconFileOf(1, {{{48, 48, 0, 0, 1, 0, 32, 0}, Picture}})); }},
        LenientCase{"thumbnail", {"thumbnail", "-s", "48", "picture.png", "o/t.png"}, 0, "", "", "t.png", ClearOffTheDisc},
        LenientCase{"tree_by_ico_name", {"extract-tree", "--any-name", "tree", "-o", "o"}, 0,
                    "tree: 3 files scanned, 3 read by content, 2 not Windows executables or icon files, 1 with icons, 1 "
                    "icons written, 0 replaced an earlier one of this run, 0 saves failed, 0 unreadable\n"
                    "tree: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 0 not listed\n",
                    "", "favicon$0.ico", MaskedOffTheDisc},
        LenientCase{"undecodable", {"extract", "garbled.png", "-o", "o"}, 1,
                    "garbled.png: 1 icon, 0 written, 0 saves failed, 1 unreadable\n",
                    "brisvane-cli: garbled.png: icon 0: no readable image\n", "", {}}),
    CaseName);

// An entry stating less than its bitmap's header, table and rows takes that extent when the
// file holds it; --original writes it with the size corrected. A larger size stays as stored.
INSTANTIATE_TEST_SUITE_P(
    ShortEntrySizes, Lenient,
    ::testing::Values(
        LenientCase{"list", {"list", "short.ico"}, 0, "1\n0\t32\t32\t4\tbmp\n", "", "", {}},
        LenientCase{"extract", {"extract", "short.ico", "-o", "o"}, 0, "short.ico" + Written1, "", "short$0.ico",
                    [](const Bytes& ico) {
                        EXPECT_EQ(DecodeIconFile(ByteView(ico.data(), ico.size())).image.PixelColor(16, 16),
                                  (Rgb{255, 0, 0}));
                    }},
        LenientCase{"extract_original", {"extract", "--original", "short.ico", "-o", "o"}, 0, "short.ico" + Written1, "",
                    "short$0.ico",
                    [](const Bytes& ico) {
                        EXPECT_EQ(ico, IconFileOf(1, {{{32, 32, 16, 0, 1, 0, 4, 0}, Stated},
                                                      {{16, 16, 16, 0, 1, 0, 4, 0}, SolidDib(16, 4, {0, 255, 0})}}));
                    }},
        LenientCase{"cursor_original", {"extract", "--original", "short.cur", "-o", "o"}, 0,
                    "short.cur: 1 cursor group, 1 written, 0 saves failed, 0 unreadable\n", "", "short$0.cur",
                    [](const Bytes& cur) {
                        EXPECT_EQ(cur, IconFileOf(2, {{{32, 32, 0, 0, 5, 0, 6, 0}, Stated},
                                                      {{16, 16, 0, 0, 1, 0, 1, 0}, SolidDib(16, 4, {0, 255, 0})}}));
                    }},
        LenientCase{"cursor_png", {"extract", "--png", "short.cur", "-o", "o"}, 0, std::nullopt, "", "short$0.png", Wide32},
        LenientCase{"thumbnail", {"thumbnail", "short.cur", "o/t.png"}, 0, "", "", "t.png", Wide32},
        LenientCase{"convert", {"convert", "short.ico", "-o", "o"}, 0, std::nullopt, "", "short.bmp", Bitmap},
        LenientCase{"animation_frame", {"extract", "--png", "short-frame.ani", "-o", "o"}, 0, std::nullopt, "",
                    "short-frame$0.png", Wide32},
        LenientCase{"extent_not_in_file_refused", {"extract", "--png", "cut-short.ico", "-o", "o"}, 1,
                    "cut-short.ico: 1 icon, 0 written, 0 saves failed, 1 unreadable\n",
                    "brisvane-cli: cut-short.ico: icon 0: no image to write\n", "", {}},
        LenientCase{"larger_size_as_stored", {"extract", "--original", "roomy.ico", "-o", "o"}, 0, std::nullopt, "",
                    "roomy$0.ico", [](const Bytes& ico) { EXPECT_EQ(ico, InputBytes("roomy.ico")); }}),
    CaseName);

// An animated cursor whose RIFF size is 0 (here a .cur by name) is walked to the end of the file.
INSTANTIATE_TEST_SUITE_P(
    AniRiffSizeZero, Lenient,
    ::testing::Values(
        LenientCase{"list_json", {"list", "--json", "close.cur"}, 0,
                    "[\n {\"type\": \"animated-cursor\", \"index\": 0, \"name\": 1, \"language\": 0, \"frames\": 2, "
                    "\"steps\": 3, \"rate\": 10, \"sequence\": [1, 0, 1], \"rates\": [10, 10, 10], \"frameImages\": "
                    "[{\"frame\": 0, \"images\": [{\"id\": 1, \"width\": 32, \"height\": 32, \"bits\": 1, \"format\": "
                    "\"bmp\", \"size\": 304, \"hotspot\": {\"x\": 3, \"y\": 4}}]}, {\"frame\": 1, \"images\": [{\"id\": 1, "
                    "\"width\": 16, \"height\": 16, \"bits\": 1, \"format\": \"bmp\", \"size\": 176, \"hotspot\": {\"x\": 2, "
                    "\"y\": 2}}]}], \"skippedFrames\": 0, \"droppedSteps\": 0}\n]\n", "", "", {}},
        LenientCase{"extract_original", {"extract", "--original", "close.cur", "-o", "o"}, 0,
                    "close.cur: 1 animation, 1 written, 0 saves failed, 0 unreadable\n", "", "close$0.ani",
                    [](const Bytes& ani) { EXPECT_EQ(ani, Ani(0)); }},
        LenientCase{"extract_png", {"extract", "--png", "close.cur", "-o", "o"}, 0, std::nullopt, "", "close$0.png",
                    [](const Bytes& png) { EXPECT_EQ(PngWidth(png), 16u); }}, // frame 1, shown first
        LenientCase{"thumbnail", {"thumbnail", "close.cur", "o/t.png"}, 0, "", "", "t.png", {}},
        LenientCase{"library", {"extract", "--animated", "--original", "ani.dll", "-o", "o"}, 0, std::nullopt, "",
                    "ani$0.ani", [](const Bytes& ani) { EXPECT_EQ(ani, Ani(0)); }},
        LenientCase{"past_the_end", {"extract", "--original", "past.ani", "-o", "o"}, 0, std::nullopt, "", "past$0.ani", {}}),
    CaseName);

} // namespace
} // namespace brisvane
