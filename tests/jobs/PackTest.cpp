// pack: every input pixel comes back from the file it writes, stored images byte for byte, sizes
// made by the thumbnails' area averaging, hotspots carried, scaled and clamped, entries stating
// what each image is whatever its input stated.
#include <functional>
#include <gtest/gtest.h>

#include "containers/CursorFile.h"
#include "images/FullColorDecoder.h"
#include "images/ImageFit.h"
#include "images/PngDecoder.h"
#include "jobs/Pack.h"
#include "support/ByteSource.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {

// Lets gtest print a Hotspot as "x,y" in failure messages. It sits in the brisvane namespace
// rather than the anonymous one, so argument-dependent lookup finds it beside Hotspot.
void PrintTo(const Hotspot& hotspot, std::ostream* out)
{
    *out << hotspot.x << "," << hotspot.y;
}

namespace {

using namespace fixtures;

// The name is the one refusals quote, so the default shows up as "refused: in: ..." in the
// PackLies outcomes.
std::vector<PackImage> Read(const Bytes& bytes, const std::string& name = "in")
{
    return ReadPackInput(std::make_shared<MemoryByteSource>(ByteView(bytes)), name);
}

// The file pack wrote, read back by the readers every command uses.
struct ReadBack {
    Bytes file;
    CursorGroup cursor;
};

// Packs, then parses the written bytes with the same ReadIconOrCursorFile the commands use. A file
// that reader rejects throws, so the test fails here instead of indexing an empty group later.
ReadBack Packed(const std::vector<PackImage>& images, const PackOptions& options = {})
{
    ReadBack back;
    back.file = PackImages(images, options);
    auto read = ReadIconOrCursorFile(std::make_shared<MemoryByteSource>(ByteView(back.file)));
    if (!read)
        throw std::runtime_error("pack wrote no icon or cursor file");
    back.cursor = std::move(*read);
    return back;
}

// Used for blocks stored as PNG and as bitmap alike (the 256 round trips come back as PNG), so the
// pixel checks do not depend on the storage pack chose.
RgbaImage Pixels(const GroupImage& image)
{
    auto pixels = DecodeFullColor(*image.block);
    if (!pixels)
        throw std::runtime_error("an image pack wrote does not decode");
    return std::move(*pixels);
}

// Fully transparent pixels may change colour; every other sample must stay.
::testing::AssertionResult SameVisiblePixels(const RgbaImage& actual, const RgbaImage& expected)
{
    // A size mismatch is reported on its own first, so the loop below, which walks the expected
    // image's dimensions, only indexes an actual image of the same size.
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << actual.width << " x " << actual.height << ", not " << expected.width
                                             << " x " << expected.height;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const uint8_t* a = actual.Pixel(x, y);
            const uint8_t* e = expected.Pixel(x, y);
            // An expected alpha of 0 demands only an actual alpha of 0, so expected 10,20,30,0
            // matches actual 0,0,0,0. Any other expected pixel must match in all four samples.
            const bool same = e[3] == 0 ? a[3] == 0 : std::equal(a, a + 4, e);
            if (!same)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << int(a[0]) << "," << int(a[1]) << "," << int(a[2]) << ","
                       << int(a[3]) << ", not " << int(e[0]) << "," << int(e[1]) << "," << int(e[2]) << "," << int(e[3]);
        }
    return ::testing::AssertionSuccess();
}

// The block's whole stored bytes, from offset 0 to StoredSize, so they can be compared byte for
// byte with an input file.
Bytes Block(const GroupImage& image)
{
    return image.block->Bytes(0, image.block->StoredSize());
}

// Decides by the block's own bytes, not by anything its entry states.
bool StoredAsPng(const GroupImage& image)
{
    const Bytes block = Block(image);
    return IsPng(ByteView(block));
}

// at() throws when the file holds fewer hotspots than asked for, as with an icon file, whose
// hotspot list is empty.
Hotspot HotspotOf(const ReadBack& back, size_t i)
{
    return back.cursor.hotspots.at(i);
}

struct RoundTripCase {
    const char* name;
    int width;
    int height;
    // The three values follow the PNG header's colour type, bit depth and interlace flag: {6, 8,
    // false} is 8-bit RGBA, {3, 2, false} a 2-bit palette.
    PngLayout layout;
    // Whether pack, under default options, is expected to keep the image as PNG; in the cases
    // below only the 256-pixel sides are.
    bool storedAsPng;
};

void PrintTo(const RoundTripCase& c, std::ostream* out)
{
    *out << c.name;
}

class PackRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PackRoundTrip, GivesBackEveryPixel)
{
    const RoundTripCase& c = GetParam();
    const Bytes png = MakePngOfLayout(c.width, c.height, c.layout);
    const ReadBack back = Packed(Read(png));
    ASSERT_EQ(back.cursor.group.images.size(), 1u);
    const GroupImage& image = back.cursor.group.images[0];
    // Entry bytes 0 and 1 hold width and height modulo 256, so a 256 side is expected as 0.
    EXPECT_EQ(image.entry[0], c.width % 256);
    EXPECT_EQ(image.entry[1], c.height % 256);
    EXPECT_EQ(image.entry[2], 0); // no colour count
    EXPECT_EQ(image.entry[4] | image.entry[5] << 8, 1);  // planes
    EXPECT_EQ(image.entry[6] | image.entry[7] << 8, 32); // bits
    EXPECT_EQ(StoredAsPng(image), c.storedAsPng);
    // The reference is the same PNG decoded straight to RGBA, so any colour type, depth or
    // interlacing that pack reads wrongly shows up as the first pixel that differs.
    EXPECT_TRUE(SameVisiblePixels(Pixels(image), *DecodePngRgba(ByteView(png))));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PackRoundTrip,
    ::testing::Values(RoundTripCase{"Rgba16", 16, 16, {6, 8, false}, false},
                      RoundTripCase{"Rgb48", 48, 48, {2, 8, false}, false},
                      RoundTripCase{"Grey48", 48, 48, {0, 8, false}, false},
                      RoundTripCase{"GreyAlpha16", 16, 16, {4, 8, false}, false},
                      RoundTripCase{"PaletteWithTrns48", 48, 48, {3, 8, false}, false},
                      RoundTripCase{"Palette2BitWithTrns16", 16, 16, {3, 2, false}, false},
                      RoundTripCase{"Rgba16Bit48", 48, 48, {6, 16, false}, false},
                      RoundTripCase{"Grey1Bit16", 16, 16, {0, 1, false}, false},
                      RoundTripCase{"InterlacedRgba48", 48, 48, {6, 8, true}, false},
                      RoundTripCase{"Rgba256", 256, 256, {6, 8, false}, true},
                      RoundTripCase{"Grey16Bit256", 256, 256, {0, 16, false}, true},
                      RoundTripCase{"NotSquare20x13", 20, 13, {6, 8, false}, false}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// Half the pixels fully transparent (in colour), the rest of every alpha.
Bytes SeeThroughPng(int side)
{
    return MakePng(side, side, [](int x, int y) {
        // At side 16 the alpha is x * 16 + 15, running from 15 at x = 0 to 255 at x = 15. Where x
        // + y is odd the alpha is 0 but the colour bits stay set, which SameVisiblePixels allows
        // pack to change.
        const uint32_t alpha = (x + y) % 2 ? 0u : static_cast<uint32_t>(x * 16 + 15);
        return alpha << 24 | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 8) << 8 | 0x5A;
    });
}

TEST(Pack, TransparentPixelsStayTransparent)
{
    const Bytes png = SeeThroughPng(16);
    const ReadBack back = Packed(Read(png));
    EXPECT_TRUE(SameVisiblePixels(Pixels(back.cursor.group.images[0]), *DecodePngRgba(ByteView(png))));
}

TEST(Pack, PngStoredAsItsOwnBytesFromTheThreshold)
{
    // Compared with the input byte for byte, so a PNG that was decoded and written again as other
    // bytes fails.
    const Bytes big = MakePngOfLayout(256, 256, {3, 4, false});
    const Bytes small = MakePngOfLayout(32, 32, {2, 8, false});
    PackOptions options;
    // pngFrom is a side: at 32, the 32 x 32 input is kept as its PNG bytes; raised to 33, the same
    // input falls below it and becomes a bitmap.
    options.pngFrom = 32;
    const ReadBack back = Packed(Read(big), options);
    EXPECT_EQ(Block(back.cursor.group.images[0]), big);
    const ReadBack fromSmall = Packed(Read(small), options);
    EXPECT_EQ(Block(fromSmall.cursor.group.images[0]), small);
    // Below the threshold, the same picture as a bitmap.
    options.pngFrom = 33;
    EXPECT_FALSE(StoredAsPng(Packed(Read(small), options).cursor.group.images[0]));
}

TEST(Pack, IconFileImagesKeepTheirBytesAndEntries)
{
    const Bytes dib = SolidDib(16, 4, {255, 0, 0});
    const Bytes png = MakePng(48, 48, [](int x, int y) { return 0x80000000u | static_cast<uint32_t>(x * y); });
    // The bitmap entry states 16 colours at 4 bits, the PNG entry 0 colours at 32 bits; both must
    // come out unchanged.
    const Bytes ico = MakeIco({Entry(dib, 1, 16, 16, 16, 4), Entry(png, 2, 48, 48, 0, 32)});
    const Bytes picture = MakePng(24, 24, [](int, int) { return 0xFF102030u; });
    // Images from both inputs are packed into one file in order, the icon file's two first.
    std::vector<PackImage> images = Read(ico, "a.ico");
    for (PackImage& image : Read(picture, "b.png"))
        images.push_back(std::move(image));
    const ReadBack back = Packed(images);
    ASSERT_EQ(back.cursor.group.images.size(), 3u);
    // The input icon file parsed by the same reader, so its entries are compared in the form that
    // reader gives them.
    const auto original = *ReadIconOrCursorFile(std::make_shared<MemoryByteSource>(ByteView(ico)));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Block(back.cursor.group.images[i]), Block(original.group.images[i])) << i;
        EXPECT_EQ(back.cursor.group.images[i].entry, original.group.images[i].entry) << i;
    }
    // The PNG input brings no entry of its own; pack states its width of 24.
    EXPECT_EQ(back.cursor.group.images[2].entry[0], 24);
}

// What pack makes of an input that states something of its image that is not so: the first
// entry written, or the refusal.
std::string Outcome(const Bytes& input, DirectoryFileType type)
{
    PackOptions options;
    options.type = type;
    try {
        const ReadBack back = Packed(Read(input), options);
        const GroupImage& image = back.cursor.group.images.at(0);
        std::string text = std::to_string(image.entry[0]) + " x " + std::to_string(image.entry[1]);
        // Cursor entries are reported with their hotspot; icon entries with their colour count
        // (byte 2) and bit depth (bytes 6 and 7).
        if (type == DirectoryFileType::Cursor)
            text += ", hotspot " + std::to_string(HotspotOf(back, 0).x) + "," + std::to_string(HotspotOf(back, 0).y);
        else
            text += ", " + std::to_string(image.entry[2]) + " colours, " +
                    std::to_string(image.entry[6] | image.entry[7] << 8) + " bits";
        if (StoredAsPng(image))
            return text + ", PNG";
        // The bitmap's size in bytes is reported, so a block written in full (1128) shows apart
        // from a shorter one.
        return text + ", bitmap of " + std::to_string(Block(image).size()) + " bytes";
    } catch (const PackRefusal& refusal) {
        // Usage refusals and other refusals are told apart by their prefix; Input() is the name
        // given to Read, "in" here.
        return std::string(refusal.Usage() ? "usage: " : "refused: ") + refusal.Input() + ": " + refusal.what();
    }
}

struct LieCase {
    const char* name;
    // Built when the case runs, not when the suite is instantiated.
    std::function<Bytes()> input;
    DirectoryFileType type;
    // The exact string Outcome is expected to return.
    std::string outcome;
};

void PrintTo(const LieCase& c, std::ostream* out)
{
    *out << c.name;
}

class PackLies : public ::testing::TestWithParam<LieCase> {};

TEST_P(PackLies, StatedAsTheyAre)
{
    EXPECT_EQ(Outcome(GetParam().input(), GetParam().type), GetParam().outcome);
}

Bytes Bitmap16()
{
    return SolidDib(16, 32, {10, 20, 30}); // 40 + 1024 + 64 bytes
}

// A bitmap whose file ends `missing` bytes before it does.
Bytes CutIco(size_t missing)
{
    // One 16 x 16 entry whose block is 1128 bytes, with the end of the file then cut away.
    Bytes ico = MakeIco({Entry(Bitmap16(), 1, 16, 16)});
    ico.resize(ico.size() - missing);
    return ico;
}

Bytes PointerWithHotspot(uint16_t x, uint16_t y)
{
    return MakeCur({{Bitmap16(), x, y, 1, 16, 16, 32}});
}

Bytes MasklessIco()
{
    DibPicture dib;
    dib.width = dib.height = 16;
    dib.bits = 32;
    // Left half pixel 0, fully transparent; right half opaque. With maskStored false the bitmap
    // carries no AND mask, yet pack is expected to write the full 1128 bytes.
    dib.pixel = [](int x, int) { return x < 8 ? 0u : 0xFF2060C0u; };
    dib.maskStored = false;
    return MakeIco({Entry(MakeDib(dib), 1, 16, 16)});
}

const auto Icon = DirectoryFileType::Icon;
const auto Cursor = DirectoryFileType::Cursor;

// Pack states what each image is. A 4-bit bitmap whose entry gives no depth is written as 16
// colours at 4 bits in 296 bytes: 40 of header, 64 of colour table, 128 of pixels and 64 of mask.
// Hotspot 15,15 is the last pixel of 16 x 16, and 15,16 is one past it. A cut of 64 + 512 leaves
// 552 of 1128 bytes and is refused. A cut of only the 64 mask bytes is still written in full.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackLies,
    ::testing::Values(
        LieCase{"EntryUnderstatesItsPng",
                [] { return MakeIco({Entry(MakePngOfLayout(48, 48, {6, 8, false}), 1, 16, 16)}); }, Icon,
                "48 x 48, 0 colours, 32 bits, PNG"},
        LieCase{"EntryOverstatesItsBitmap", [] { return MakeIco({Entry(Bitmap16(), 1, 48, 48, 16, 8)}); }, Icon,
                "16 x 16, 0 colours, 32 bits, bitmap of 1128 bytes"},
        LieCase{"EntryStatesNoDepth", [] { return MakeIco({Entry(SolidDib(16, 4, {0, 0, 255}), 1, 16, 16, 0, 0)}); },
                Icon, "16 x 16, 16 colours, 4 bits, bitmap of 296 bytes"},
        LieCase{"HotspotOutsideItsImage", [] { return PointerWithHotspot(100, 200); }, Cursor,
                "refused: in: image 1: the hotspot 100,200 lies outside the image, 16 x 16"},
        LieCase{"HotspotOnItsLastPixel", [] { return PointerWithHotspot(15, 15); }, Cursor,
                "16 x 16, hotspot 15,15, bitmap of 1128 bytes"},
        LieCase{"HotspotOneBeyond", [] { return PointerWithHotspot(15, 16); }, Cursor,
                "refused: in: image 1: the hotspot 15,16 lies outside the image, 16 x 16"},
        LieCase{"BitmapCutInItsColours", [] { return CutIco(64 + 512); }, Icon,
                "refused: in: image 1: bitmap cut short: the file holds 552 of the 1128 bytes its header states"},
        LieCase{"BitmapWithoutItsMask", [] { return CutIco(64); }, Icon,
                "16 x 16, 0 colours, 32 bits, bitmap of 1128 bytes"},
        LieCase{"FaviconWithoutAMask", MasklessIco, Icon, "16 x 16, 0 colours, 32 bits, bitmap of 1128 bytes"},
        LieCase{"PngAbove256InAnIcon",
                [] { return MakeIco({Entry(MakePngOfLayout(300, 300, {6, 8, false}), 1, 0, 0)}); }, Icon,
                "refused: in: image 1: 300 x 300, above the 256 on a side an entry states: give --sizes to make "
                "smaller images of it"}),
    [](const ::testing::TestParamInfo<LieCase>& info) { return std::string(info.param.name); });

TEST(Pack, CursorsCarryTheirHotspots)
{
    // Two 1-bit cursor images: 32 x 32 with hotspot 3,7, and 16 x 16 with hotspot 15,0.
    const Bytes cur = MakeCur({{SolidDib(32, 1, {0, 0, 0}), 3, 7, 1, 32, 32, 1},
                               {SolidDib(16, 1, {0, 0, 0}), 15, 0, 2, 16, 16, 1}});
    PackOptions options;
    options.type = DirectoryFileType::Cursor;
    ReadBack back = Packed(Read(cur), options);
    EXPECT_EQ(HotspotOf(back, 0), (Hotspot{3, 7}));
    EXPECT_EQ(HotspotOf(back, 1), (Hotspot{15, 0}));

    // Given, it replaces them, clamped into each image.
    options.hotspot = Hotspot{20, 2};
    // A given 20,2 fits the 32 x 32 image as it is. In the 16 x 16 image, x is clamped to its last
    // column, 15.
    back = Packed(Read(cur), options);
    EXPECT_EQ(HotspotOf(back, 0), (Hotspot{20, 2}));
    EXPECT_EQ(HotspotOf(back, 1), (Hotspot{15, 2}));

    // Made to sizes, the largest image's own hotspot is scaled.
    options.hotspot.reset();
    options.sizes = {16};
    // The 32 x 32 image is halved to 16: 3,7 becomes 1.5,3.5 and rounds down to 1,3.
    back = Packed(Read(cur), options);
    EXPECT_EQ(HotspotOf(back, 0), (Hotspot{1, 3}));

    // A cursor's image in an icon file states one plane and its depth where the hotspot was.
    back = Packed(Read(cur), PackOptions{});
    EXPECT_TRUE(back.cursor.hotspots.empty());
    // Bytes 4 and 6 hold the plane count and the bit count; the second cursor image is 1-bit.
    EXPECT_EQ(back.cursor.group.images[1].entry[4], 1);
    EXPECT_EQ(back.cursor.group.images[1].entry[6], 1);
}

TEST(Pack, SizesAreAveragedFromTheLargestInListedOrder)
{
    const Bytes small = MakePng(16, 16, [](int, int) { return 0xFFFF0000u; });
    const Bytes large = MakePngOfLayout(256, 256, {6, 8, false});
    // The 16 x 16 input comes first, yet every size, 16 included, is expected to be made from the
    // 256 x 256 input, the larger one.
    std::vector<PackImage> images = Read(small, "small.png");
    for (PackImage& image : Read(large, "large.png"))
        images.push_back(std::move(image));
    PackOptions options;
    // The sizes are given out of order and come back in that order, so images[i] is checked
    // against sizes[i].
    options.sizes = {48, 256, 16, 128};
    const ReadBack back = Packed(images, options);
    ASSERT_EQ(back.cursor.group.images.size(), 4u);
    const RgbaImage source = *DecodePngRgba(ByteView(large));
    for (size_t i = 0; i < options.sizes.size(); ++i) {
        const int side = options.sizes[i];
        // FitIntoSquare is the thumbnails' own fitting, so each packed image must equal that
        // fitting of the source at its side.
        EXPECT_TRUE(SameVisiblePixels(Pixels(back.cursor.group.images[i]), FitIntoSquare(source, side))) << side;
    }
    // Unchanged at its own size: the input's bytes.
    EXPECT_EQ(Block(back.cursor.group.images[1]), large);
}

TEST(Pack, NotSquareIsFittedIntoTheSquareAsThumbnailsAre)
{
    const Bytes png = MakePngOfLayout(40, 20, {6, 8, false});
    PackOptions options;
    // Both 16 and the longer side, 40, are checked against FitIntoSquare of the 40 x 20 source.
    options.sizes = {16, 40};
    const ReadBack back = Packed(Read(png), options);
    const RgbaImage source = *DecodePngRgba(ByteView(png));
    EXPECT_TRUE(SameVisiblePixels(Pixels(back.cursor.group.images[0]), FitIntoSquare(source, 16)));
    EXPECT_TRUE(SameVisiblePixels(Pixels(back.cursor.group.images[1]), FitIntoSquare(source, 40)));
}

struct HotspotCase {
    const char* name;
    int width;
    int height;
    Hotspot given;
    int side;
    Hotspot expected;
};

void PrintTo(const HotspotCase& c, std::ostream* out)
{
    *out << c.name;
}

class PackScaledHotspot : public ::testing::TestWithParam<HotspotCase> {};

TEST_P(PackScaledHotspot, RoundedDownAndPlaced)
{
    const HotspotCase& c = GetParam();
    PackOptions options;
    options.type = DirectoryFileType::Cursor;
    options.sizes = {c.side};
    options.hotspot = c.given;
    const ReadBack back = Packed(Read(MakePngOfLayout(c.width, c.height, {6, 8, false})), options);
    EXPECT_EQ(HotspotOf(back, 0), c.expected);
}

// Scaling rounds down: 100 and 200 times 32/256 give 12.5 and 25, so 12,25. 63 times 16/64 is
// 15.75, so the last pixel stays at 15. A 40 x 20 image fitted into 16 becomes 16 x 8 with 4 rows
// above it, so 39,19 scales to 15.6,7.6 and lands at 15,11. A 20 x 40 image gains 4 columns on its
// left, putting 0,0 at 4,0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackScaledHotspot,
    ::testing::Values(HotspotCase{"Quarter", 256, 256, {100, 200}, 32, {12, 25}},
                      HotspotCase{"LastPixelStaysLast", 64, 64, {63, 63}, 16, {15, 15}},
                      HotspotCase{"OwnSize", 48, 48, {47, 1}, 48, {47, 1}},
                      HotspotCase{"WideIntoSquare", 40, 20, {39, 19}, 16, {15, 11}},
                      HotspotCase{"TallIntoSquare", 20, 40, {0, 0}, 16, {4, 0}}),
    [](const ::testing::TestParamInfo<HotspotCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace brisvane
