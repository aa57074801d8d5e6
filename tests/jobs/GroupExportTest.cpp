// The full-quality exports: whole groups read from PE32, PE32+, NE and icon files, the icon file
// made of a group, full-colour decoding, the image choice, fitting to N x N, PNG and JSON output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <utility>

#include "containers/IconGroupFile.h"
#include "images/FullColorDecoder.h"
#include "images/ImageFit.h"
#include "images/PngDecoder.h"
#include "images/PngWriter.h"
#include "jobs/GroupExport.h"
#include "jobs/GroupJson.h"
#include "jobs/ImageChoice.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;

uint32_t Argb(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 16) << 16 | static_cast<uint32_t>(y * 16); }

const Bytes Dib16 = SolidDib(16, 4, {255, 0, 0});
const Bytes Png48 = MakePng(48, 48, Argb);
const Bytes Dib32 = SolidDib(32, 8, {0, 0, 255});

// A group with a DIB, a PNG and an entry naming an image that is not there.
std::vector<IconEntry> MixedEntries()
{
    return {Entry(Dib16, 1, 16, 16, 0, 4), Entry(Png48, 2, 0, 0), Entry({}, 3, 32, 32, 0, 8), Entry(Dib32, 4, 32, 32, 0, 8)};
}

struct SourceCase {
    const char* name;
    Bytes file;
    std::optional<uint16_t> id;
    std::string neName;
    uint16_t language;
};

std::vector<SourceCase> SourceCases()
{
    const std::vector<GroupResource> groups{{FixtureName{7, {}}, MixedEntries()}};
    PeOptions plus;
    plus.pe32Plus = true;
    return {
        {"pe32", MakePe(groups).bytes, 7, "", 0x409},
        {"pe32plus", MakePe(groups, plus).bytes, 7, "", 0x409},
        {"ne", MakeNe(groups), 7, "", 0},
    };
}

class GroupExportTest : public ::testing::Test {
protected:
    std::optional<IconGroup> GroupOf(const Bytes& bytes, int index = 0)
    {
        const std::string path = folder / "source.bin";
        WriteFile(path, bytes);
        return source.Group(path, index);
    }
    TestFolder folder;
    IconSource source;
};

// Each entry keeps its own first 8 bytes and id; the missing image has no block.
TEST_F(GroupExportTest, GroupOfEachExecutableKindHoldsEveryEntry)
{
    for (const SourceCase& c : SourceCases()) {
        SCOPED_TRACE(c.name);
        const auto group = GroupOf(c.file);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->name.id, c.id);
        EXPECT_EQ(group->language, c.language);
        ASSERT_EQ(group->images.size(), 4u);
        const std::vector<IconEntry> entries = MixedEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const GroupImage& image = group->images[i];
            EXPECT_EQ(image.id, entries[i].id);
            EXPECT_EQ(image.entry[0], entries[i].width);
            EXPECT_EQ(image.entry[6], entries[i].bitCount);
            EXPECT_EQ(image.block.has_value(), !entries[i].block.empty());
            if (image.block) {
                EXPECT_EQ(image.block->Bytes(0, entries[i].block.size()), entries[i].block);
            }
        }
    }
}

// The icon file a group makes: header, entries with stored sizes and running offsets, the images
// in group order; the missing image left out.
TEST_F(GroupExportTest, OriginalIconFileHoldsThePresentImagesAsStored)
{
    for (const SourceCase& c : SourceCases()) {
        SCOPED_TRACE(c.name);
        const auto bytes = AssembleIconFile(*GroupOf(c.file));
        ASSERT_TRUE(bytes);
        const std::vector<IconEntry> kept{MixedEntries()[0], MixedEntries()[1], MixedEntries()[3]};
        // NE lengths are rounded up to the alignment, so the blocks there carry padding.
        const Bytes expected = MakeIco(kept);
        ASSERT_GE(bytes->size(), 6 + 16 * kept.size());
        EXPECT_EQ(Get16(*bytes, 4), 3);
        uint32_t offset = 6 + 16 * 3;
        for (size_t i = 0; i < kept.size(); ++i) {
            const size_t entry = 6 + 16 * i;
            EXPECT_TRUE(std::equal(bytes->begin() + entry, bytes->begin() + entry + 8, expected.begin() + entry));
            EXPECT_EQ(Get32(*bytes, entry + 12), offset);
            const uint32_t size = Get32(*bytes, entry + 8);
            const bool ne = c.name == std::string("ne");
            EXPECT_EQ(size, ne ? (kept[i].block.size() + 15) / 16 * 16 : kept[i].block.size());
            EXPECT_TRUE(std::equal(kept[i].block.begin(), kept[i].block.end(), bytes->begin() + offset));
            offset += size;
        }
        EXPECT_EQ(bytes->size(), offset);
        if (c.name != std::string("ne")) {
            EXPECT_EQ(*bytes, expected);
        }
    }
}

TEST_F(GroupExportTest, IconFileInputIsWrittenBackAsItsOwnImages)
{
    const Bytes ico = MakeIco({Entry(Dib16, 0, 16, 16, 0, 4), Entry(Png48, 0, 0, 0)});
    const auto group = GroupOf(ico);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->name.id, std::optional<uint16_t>(1));
    EXPECT_EQ(group->images[1].id, 2);
    EXPECT_EQ(AssembleIconFile(*group), ico);
}

TEST_F(GroupExportTest, GroupWithoutAnyPresentImageWritesNothing)
{
    const auto group = GroupOf(MakePe({{FixtureName{1, {}}, {Entry({}, 9, 32, 32, 0, 8)}}}).bytes);
    ASSERT_TRUE(group);
    EXPECT_FALSE(AssembleIconFile(*group));
    EXPECT_FALSE(ExportGroup(*group, {ExportKind::Png, 0}));
}

// The first stored language is used, for the group and for its images.
TEST_F(GroupExportTest, FirstStoredLanguageOfGroupAndImage)
{
    GroupResource group{FixtureName{0, u"MAIN"}, {Entry(Dib16, 1, 16, 16, 0, 4)}};
    group.language = 0x407;
    group.secondLanguage = {Entry(SolidDib(16, 4, {0, 255, 0}), 1, 16, 16, 0, 4), Entry(Dib32, 2, 32, 32, 0, 8)};
    const auto read = GroupOf(MakePe({group}).bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name.utf16, u"MAIN");
    EXPECT_FALSE(read->name.id);
    EXPECT_EQ(read->language, 0x407);
    ASSERT_EQ(read->images.size(), 1u);
    EXPECT_EQ(read->images[0].block->Bytes(0, Dib16.size()), Dib16);
}

// --- full colour ------------------------------------------------------------------------------

struct PixelCase {
    const char* name;
    Bytes block;
    std::array<uint8_t, 4> masked;   // RGBA at (0, 0), where the mask is set
    std::array<uint8_t, 4> unmasked; // RGBA at (1, 0)
};

TEST(FullColorDecoder, MaskOrAlphaDecidesTransparency)
{
    auto dib = [](int bits, uint32_t pixel) {
        DibPicture picture;
        picture.width = picture.height = 2;
        picture.bits = bits;
        picture.table = {{10, 20, 30}, {40, 50, 60}};
        picture.pixel = [pixel](int x, int) { return x == 0 ? pixel : pixel & 0x00FFFFFFu; };
        picture.mask = [](int x, int) { return x == 0; };
        return MakeDib(picture);
    };
    const std::vector<PixelCase> cases{
        {"4-bit table, mask", dib(4, 1), {40, 50, 60, 0}, {40, 50, 60, 255}},
        {"8-bit table, mask", dib(8, 1), {40, 50, 60, 0}, {40, 50, 60, 255}},
        {"16-bit 5-5-5, mask", dib(16, 0x7C00), {255, 0, 0, 0}, {255, 0, 0, 255}},
        {"24-bit, mask", dib(24, 0x112233), {0x11, 0x22, 0x33, 0}, {0x11, 0x22, 0x33, 255}},
        // Alpha 0x80 at (0, 0) and 0 at (1, 0): alpha wins over the mask.
        {"32-bit with alpha", dib(32, 0x80112233), {0x11, 0x22, 0x33, 0x80}, {0x11, 0x22, 0x33, 0}},
        {"32-bit, alpha all zero", dib(32, 0x00112233), {0x11, 0x22, 0x33, 0}, {0x11, 0x22, 0x33, 255}},
        {"png keeps alpha", MakePng(2, 2, [](int x, int) { return x == 0 ? 0x40ABCDEFu : 0xFF010203u; }),
         {0xAB, 0xCD, 0xEF, 0x40}, {1, 2, 3, 255}},
        // Unlike a 32-bit bitmap's, a PNG's alpha is never taken for unused.
        {"png with alpha all zero", MakePng(2, 2, [](int, int) { return 0x00ABCDEFu; }), {0xAB, 0xCD, 0xEF, 0},
         {0xAB, 0xCD, 0xEF, 0}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = DecodeFullColor(ImageBlock::Whole(ByteView(c.block.data(), c.block.size())));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 2);
        const uint8_t* masked = image->Pixel(0, 1);
        const uint8_t* unmasked = image->Pixel(1, 1);
        EXPECT_EQ(std::vector<uint8_t>(masked, masked + 4), std::vector<uint8_t>(c.masked.begin(), c.masked.end()));
        EXPECT_EQ(std::vector<uint8_t>(unmasked, unmasked + 4),
                  std::vector<uint8_t>(c.unmasked.begin(), c.unmasked.end()));
    }
}

TEST(FullColorDecoder, RefusesSidesAboveTheCapBeforeDecoding)
{
    Bytes dib = SolidDib(4, 1, {});
    Put32(dib, 4, MaxFullColorSide + 1);
    // A declared size far beyond the stored bytes, as an icon file's entry may claim.
    const ImageBlock block(std::make_shared<MemoryByteSource>(ByteView(dib.data(), dib.size())), 0, dib.size(),
                           uint64_t{1} << 32);
    EXPECT_FALSE(DescribeFullColorBlock(block));
    EXPECT_FALSE(DecodeFullColor(block));
}

// --- choice -----------------------------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    std::vector<std::optional<IconBlockInfo>> images;
    int side; // 0: the largest
    std::optional<size_t> expected;
};

IconBlockInfo Info(int w, int h, int bits) { return {w, h, bits, false}; }

TEST(ImageChoice, Rules)
{
    const std::vector<ChoiceCase> cases{
        {"largest area", {Info(48, 48, 32), Info(256, 256, 8), Info(32, 32, 32)}, 0, 1},
        {"largest: most bits among equal areas", {Info(32, 32, 32), Info(32, 32, 8)}, 0, 0},
        {"largest: the later among equals", {Info(32, 32, 8), Info(32, 32, 8)}, 0, 1},
        {"unusable entries are passed over", {std::nullopt, Info(16, 16, 4), std::nullopt}, 0, 1},
        {"nothing usable", {std::nullopt}, 0, std::nullopt},
        {"exact side, most bits", {Info(48, 48, 8), Info(32, 32, 4), Info(32, 32, 32), Info(32, 32, 8)}, 32, 2},
        {"smallest larger", {Info(256, 256, 32), Info(48, 48, 4), Info(16, 16, 32)}, 32, 1},
        {"smallest larger: most bits, then later",
         {Info(48, 48, 4), Info(48, 48, 32), Info(48, 48, 32), Info(64, 64, 32)}, 32, 2},
        {"a longer side above n counts as larger", {Info(64, 16, 8), Info(256, 256, 32)}, 32, 0},
        {"none larger: the largest", {Info(16, 16, 32), Info(24, 24, 4)}, 32, 1},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.side ? ChooseImageForSide(c.images, c.side) : ChooseLargestImage(c.images), c.expected);
    }
}

// --- fitting ----------------------------------------------------------------------------------

RgbaImage Image(int w, int h, std::function<std::array<uint8_t, 4>(int, int)> pixel)
{
    RgbaImage image = RgbaImage::Transparent(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = pixel(x, y);
            std::copy(p.begin(), p.end(), image.Pixel(x, y));
        }
    return image;
}

std::array<uint8_t, 4> At(const RgbaImage& image, int x, int y)
{
    const uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

using Pixel = std::array<uint8_t, 4>;

TEST(FitIntoSquare, ExactSizeIsCopied)
{
    const RgbaImage image = Image(3, 3, [](int x, int y) { return Pixel{uint8_t(x), uint8_t(y), 7, 200}; });
    EXPECT_EQ(FitIntoSquare(image, 3).rgba, image.rgba);
}

// Down: each 2 x 2 block averaged with alpha as weight; a transparent pixel's colour counts for
// nothing, so red over transparent stays pure red at a quarter of the alpha.
TEST(FitIntoSquare, DownAveragesAreasInPremultipliedAlpha)
{
    const RgbaImage image = Image(4, 4, [](int x, int y) {
        if (x < 2)
            return x == 0 && y == 0 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 0};
        return Pixel{uint8_t(y < 2 ? 100 : 0), 0, uint8_t(y < 2 ? 0 : 200), 255};
    });
    const RgbaImage out = FitIntoSquare(image, 2);
    EXPECT_EQ(At(out, 0, 0), (Pixel{255, 0, 0, 64}));
    EXPECT_EQ(At(out, 1, 0), (Pixel{100, 0, 0, 255}));
    EXPECT_EQ(At(out, 1, 1), (Pixel{0, 0, 200, 255}));
    EXPECT_EQ(At(out, 0, 1), (Pixel{0, 0, 0, 0}));
}

// 3 to 2: the middle source pixel is shared half and half.
TEST(FitIntoSquare, DownByAFractionSharesPixels)
{
    const RgbaImage image = Image(3, 3, [](int x, int) { return Pixel{uint8_t(x == 1 ? 90 : 0), 0, 0, 255}; });
    const RgbaImage out = FitIntoSquare(image, 2);
    EXPECT_EQ(At(out, 0, 0), (Pixel{30, 0, 0, 255}));
    EXPECT_EQ(At(out, 1, 1), (Pixel{30, 0, 0, 255}));
}

TEST(FitIntoSquare, UpTakesTheNearestPixelCentre)
{
    const RgbaImage image = Image(2, 2, [](int x, int y) { return Pixel{uint8_t(x), uint8_t(y), 0, 255}; });
    const RgbaImage out = FitIntoSquare(image, 3);
    // sx = (2x + 1) * 2 div 6: 0, 1, 1.
    EXPECT_EQ(At(out, 0, 0), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(At(out, 1, 1), (Pixel{1, 1, 0, 255}));
    EXPECT_EQ(At(out, 2, 0), (Pixel{1, 0, 0, 255}));
}

// Non-square: fitted by the longer side and centred, with transparent borders.
TEST(FitIntoSquare, NonSquareIsCentredWithTransparentBorders)
{
    const RgbaImage wide = Image(8, 4, [](int, int) { return Pixel{9, 9, 9, 255}; });
    const RgbaImage out = FitIntoSquare(wide, 4); // 4 x 2, rows 1 and 2
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(At(out, x, 0), (Pixel{0, 0, 0, 0}));
        EXPECT_EQ(At(out, x, 1), (Pixel{9, 9, 9, 255}));
        EXPECT_EQ(At(out, x, 2), (Pixel{9, 9, 9, 255}));
        EXPECT_EQ(At(out, x, 3), (Pixel{0, 0, 0, 0}));
    }
    const RgbaImage tall = Image(1, 2, [](int, int) { return Pixel{5, 5, 5, 255}; });
    const RgbaImage up = FitIntoSquare(tall, 4); // 2 x 4, columns 1 and 2
    EXPECT_EQ(At(up, 0, 2), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(At(up, 1, 2), (Pixel{5, 5, 5, 255}));
    EXPECT_EQ(At(up, 3, 2), (Pixel{0, 0, 0, 0}));
}

// --- PNG output -------------------------------------------------------------------------------

std::vector<uint8_t> DecodedRgba(const Bytes& png)
{
    const auto decoded = DecodePng(ByteView(png.data(), png.size()));
    std::vector<uint8_t> rgba;
    for (size_t at = 0; decoded && at < decoded->bgra.size(); at += 4)
        rgba.insert(rgba.end(), {decoded->bgra[at + 2], decoded->bgra[at + 1], decoded->bgra[at], decoded->bgra[at + 3]});
    return rgba;
}

// Through the export: the chosen image's pixels, scaled or not, come back from the PNG.
TEST_F(GroupExportTest, PngExportChoosesAndFits)
{
    const auto group = GroupOf(MakePe({{FixtureName{1, {}}, MixedEntries()}}).bytes);
    ASSERT_TRUE(group);
    const Bytes own = *ExportGroup(*group, {ExportKind::Png, 0});
    EXPECT_EQ(ReadPngSize(ByteView(own.data(), own.size()))->width, 48); // the PNG, largest
    EXPECT_EQ(DecodedRgba(own), DecodeFullColor(*group->images[1].block)->rgba);
    const Bytes exact = *ExportGroup(*group, {ExportKind::Png, 32});
    const RgbaImage blue = *DecodeFullColor(*group->images[3].block);
    EXPECT_EQ(DecodedRgba(exact), blue.rgba);
    const Bytes down = *ExportGroup(*group, {ExportKind::Png, 24});
    EXPECT_EQ(DecodedRgba(down), FitIntoSquare(*DecodeFullColor(*group->images[3].block), 24).rgba);
    const Bytes up = *ExportGroup(*group, {ExportKind::Png, 64});
    EXPECT_EQ(DecodedRgba(up), FitIntoSquare(*DecodeFullColor(*group->images[1].block), 64).rgba);
}

// A stored RGBA PNG is written with its image chunks only; a gAMA chunk does not survive.
TEST(PngWriter, StoredRgbaPngKeepsItsSamplesWithoutAncillaryChunks)
{
    Bytes png = MakePng(3, 2, [](int x, int y) { return 0x80000000u | static_cast<uint32_t>(x * 40 + y); });
    const Bytes gama{0, 0, 0, 4, 'g', 'A', 'M', 'A', 0, 0, 0xB1, 0x8F, 0x0B, 0xFC, 0x61, 0x05};
    png.insert(png.begin() + 33, gama.begin(), gama.end()); // after the signature and IHDR
    const auto kept = CriticalChunksOfRgbaPng(ByteView(png.data(), png.size()));
    ASSERT_TRUE(kept);
    const std::string text(kept->begin(), kept->end());
    EXPECT_EQ(text.find("gAMA"), std::string::npos);
    EXPECT_EQ(text.find("sRGB"), std::string::npos); // libpng's writer adds one
    EXPECT_NE(text.find("IDAT"), std::string::npos);
    // A damaged chunk is not copied.
    Bytes damaged = png;
    damaged[damaged.size() - 20] ^= 1; // inside the image data
    EXPECT_FALSE(CriticalChunksOfRgbaPng(ByteView(damaged.data(), damaged.size())));
    EXPECT_EQ(DecodedRgba(*kept), DecodedRgba(png));
    const RgbaImage image{3, 2, DecodedRgba(png)};
    EXPECT_EQ(DecodedRgba(EncodePng(image)), image.rgba);
}

// Every byte of every pixel comes back from the writer: odd widths, single rows and columns,
// a picture larger than one deflate window, transparent pixels that keep their colours.
TEST(PngWriter, EncodedPngGivesBackEveryPixel)
{
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>(state >> 16);
    };
    const std::pair<int, int> sizes[] = {{1, 1}, {5, 3}, {1, 257}, {257, 1}, {256, 256}, {300, 7}};
    for (const auto& [width, height] : sizes) {
        for (const bool flat : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + (flat ? " flat" : " noise"));
            RgbaImage image = RgbaImage::Transparent(width, height);
            for (size_t at = 0; at < image.rgba.size(); ++at)
                image.rgba[at] = flat ? static_cast<uint8_t>(at / 4 % 3 == 0 ? 0 : 200 + at % 4) : next();
            const Bytes png = EncodePng(image);
            ASSERT_GT(png.size(), 33u);
            EXPECT_EQ(png[24], 8); // bit depth
            EXPECT_EQ(png[25], 6); // RGBA
            const auto back = DecodePngRgba(ByteView(png.data(), png.size()));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->width, width);
            EXPECT_EQ(back->height, height);
            EXPECT_EQ(back->rgba, image.rgba);
        }
    }
}

// Over a whole file, pictures that are decoded and encoded again are made beside the loop; the
// files, and the hooks, still come in index order with the bytes that one group alone gives. A
// PNG whose data turns out damaged gives way to the group's next image.
TEST_F(GroupExportTest, WholeFileExportKeepsOrderAndFallsBackPastBadPngs)
{
    auto greyAlpha = [](int side, uint8_t shade) {
        Bytes rows;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                rows.insert(rows.end(), {static_cast<uint8_t>(shade + x), static_cast<uint8_t>(y * 8)});
        return MakeRawPng(side, side, 8, 4, rows);
    };
    std::vector<GroupResource> groups;
    for (int g = 0; g < 12; ++g) {
        const uint16_t id = static_cast<uint16_t>(10 * g + 1);
        std::vector<IconEntry> entries{Entry(SolidDib(32, 8, {0, 0, static_cast<uint8_t>(g * 20)}), id, 32, 32, 0, 8)};
        if (g == 7) {
            entries = {Entry({}, id, 32, 32, 0, 8)}; // nothing to write
        } else if (g == 5 || g == 10) {
            Bytes damaged = greyAlpha(48, static_cast<uint8_t>(g));
            damaged[damaged.size() - 30] ^= 0x55; // inside the image data: the header still reads
            entries.push_back(Entry(damaged, static_cast<uint16_t>(id + 1), 48, 48));
        } else if (g % 2 == 0) {
            entries.push_back(Entry(greyAlpha(48, static_cast<uint8_t>(g)), static_cast<uint16_t>(id + 1), 48, 48));
        } else {
            entries.push_back(Entry(MakePng(48, 48, Argb), static_cast<uint16_t>(id + 1), 48, 48));
        }
        groups.push_back({FixtureName{static_cast<uint16_t>(g + 1), {}}, entries});
    }
    const std::string path = folder / "source.bin";
    WriteFile(path, MakePe(groups).bytes);
    const int count = source.Count(path);
    ASSERT_EQ(count, 12);
    for (const int side : {0, 40}) {
        SCOPED_TRACE(side);
        std::vector<std::string> events;
        ExportHooks hooks;
        hooks.saved = [&](const std::string& saved) { events.push_back(saved); };
        hooks.failed = [&](const std::string& failed, const std::string&) { events.push_back("failed " + failed); };
        hooks.nothingToWrite = [&](int index) { events.push_back("nothing " + std::to_string(index)); };
        const ExportOptions options{ExportKind::Png, side};
        const IconSaveTally tally = ExportGroupsOfFile(source, path, count, folder.path(), "g", options, hooks);
        EXPECT_EQ(tally.written, 11);
        EXPECT_EQ(tally.failed, 0);
        EXPECT_EQ(tally.lastOutputFileName, ExportFileName(folder.path(), "g", 11, ExportKind::Png));
        std::vector<std::string> expected;
        for (int g = 0; g < count; ++g)
            expected.push_back(g == 7 ? "nothing 7" : ExportFileName(folder.path(), "g", g, ExportKind::Png));
        EXPECT_EQ(events, expected);
        for (int g = 0; g < count; ++g) {
            if (g == 7)
                continue;
            const Bytes written = ReadFile(ExportFileName(folder.path(), "g", g, ExportKind::Png));
            EXPECT_EQ(written, *ExportGroup(*source.Group(path, g), options)) << g;
            const auto size = ReadPngSize(ByteView(written.data(), written.size()));
            ASSERT_TRUE(size);
            EXPECT_EQ(size->width, side ? side : (g == 5 || g == 10) ? 32 : 48) << g;
        }
    }
}

// Threads other than the main one, each with whether it holds back all the terminating signals
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM: bits 0, 1, 2 and 14 of the blocked mask).
std::vector<bool> OtherThreadsHoldBackTerminatingSignals()
{
    std::vector<bool> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == std::to_string(getpid()))
            continue;
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigBlk:", 0) == 0)
                threads.push_back((std::stoull(line.substr(7), nullptr, 16) & 0x4007) == 0x4007);
    }
    return threads;
}

// A terminating signal sent to the process must reach the main thread, which holds it back while
// a temporary has a name; a helper thread that took it would end the program there.
TEST_F(GroupExportTest, HelperThreadsNeverTakeTerminatingSignals)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) < 2)
        GTEST_SKIP() << "one processor: the export starts no helper thread";
    std::vector<GroupResource> groups;
    for (uint16_t g = 0; g < 6; ++g)
        groups.push_back({FixtureName{static_cast<uint16_t>(g + 1), {}},
                          {Entry(MakePng(48, 48, Argb), static_cast<uint16_t>(g + 10), 48, 48)}});
    const std::string path = folder / "source.bin";
    WriteFile(path, MakePe(groups).bytes);
    std::vector<std::vector<bool>> seen;
    ExportHooks hooks;
    hooks.saved = [&](const std::string&) { seen.push_back(OtherThreadsHoldBackTerminatingSignals()); };
    const IconSaveTally tally =
        ExportGroupsOfFile(source, path, source.Count(path), folder.path(), "g", {ExportKind::Png, 40}, hooks);
    ASSERT_EQ(tally.written, 6);
    bool helperSeen = false;
    for (const auto& threads : seen)
        for (const bool holdsBack : threads) {
            helperSeen = true;
            EXPECT_TRUE(holdsBack);
        }
    EXPECT_TRUE(helperSeen) << "no helper thread ran beside the export";
}

// --- JSON -------------------------------------------------------------------------------------

// Names are valid Unicode in plain-ASCII JSON; where the stored name is not (half a surrogate
// pair, bytes that are no UTF-8), U+FFFD stands in and the stored units follow as numbers.
TEST(GroupJson, NamesAreValidUnicodeWithTheStoredUnitsBeside)
{
    const auto pe = [](std::u16string text) {
        ResourceName name;
        name.utf16 = std::move(text);
        return NameJson(name);
    };
    const auto ne = [](std::string bytes) {
        ResourceName name;
        name.bytes = std::move(bytes);
        return NameJson(name);
    };
    EXPECT_EQ(pe(u"A\"\\\n\u00e9"), R"("name": "A\"\\\u000a\u00e9")");
    EXPECT_EQ(pe(u"\U0001F600"), R"("name": "\ud83d\ude00")");
    EXPECT_EQ(pe(std::u16string{u'x', char16_t(0xD800), u'y'}), R"("name": "x\ufffdy", "nameUtf16": [120, 55296, 121])");
    // A pair the wrong way round is two halves.
    EXPECT_EQ(pe(std::u16string{char16_t(0xDE00), char16_t(0xD83D)}),
              R"("name": "\ufffd\ufffd", "nameUtf16": [56832, 55357])");
    EXPECT_EQ(ne("ok\xC3\xA9"), R"("name": "ok\u00e9")");
    EXPECT_EQ(ne("\xF0\x9F\x98\x80"), R"("name": "\ud83d\ude00")");
    // Not UTF-8: a lone lead byte, a stray continuation, an overlong form, an encoded surrogate.
    EXPECT_EQ(ne("\xC3z\x80\xC0\xAF\xED\xA0\x80"),
              R"("name": "\ufffdz\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd", "nameBytes": [195, 122, 128, 192, 175, 237, 160, 128])");
    ResourceName id;
    id.id = 7;
    EXPECT_EQ(NameJson(id), R"("name": 7)");
    ResourceName unreadable;
    unreadable.unreadable = true;
    EXPECT_EQ(NameJson(unreadable), R"("name": null)");
}

TEST(GroupJson, GroupObject)
{
    IconGroup group;
    group.name.bytes = "MAIN";
    GroupImage image;
    image.entry = {0, 0, 0, 0, 1, 0, 32, 0};
    image.id = 3;
    group.images.push_back(image);
    EXPECT_EQ(GroupJson(2, group), R"({"index": 2, "name": "MAIN", "language": 0, "images": [)"
                                   R"({"id": 3, "width": 256, "height": 256, "bits": 32, "format": null, "size": null}]})");
    EXPECT_EQ(GroupJson(0, std::nullopt), R"({"index": 0, "name": null, "language": null, "images": null})");
}

} // namespace
} // namespace brisvane
