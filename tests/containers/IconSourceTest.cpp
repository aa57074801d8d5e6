// The icon source over PE, NE and icon files: counts, the chosen image, its colours and mask,
// and files that are damaged or not files at all.
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "containers/IconIndex.h"
#include "containers/IconSource.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;

constexpr Rgb Red{255, 0, 0};
constexpr Rgb Green{0, 255, 0};
constexpr Rgb Blue{0, 0, 255};
constexpr Rgb Black{0, 0, 0};

// A group resource known by a numeric id, with an empty name.
GroupResource Group(uint16_t id, std::vector<IconEntry> entries)
{
    return {FixtureName{id, {}}, std::move(entries)};
}

// A group resource known by a string name, with id 0.
GroupResource NamedGroup(std::u16string name, std::vector<IconEntry> entries)
{
    return {FixtureName{0, std::move(name)}, std::move(entries)};
}

// Each test gets a fresh folder and a fresh IconSource; Write puts the bytes in that folder and
// returns the path the source takes.
class IconSourceTest : public ::testing::Test {
protected:
    std::string Write(const Bytes& bytes, const std::string& name = "file.bin")
    {
        const std::string path = folder / name;
        WriteFile(path, bytes);
        return path;
    }

    TestFolder folder;
    IconSource source;
};

// --- executables ------------------------------------------------------------------------------

class PeKinds : public IconSourceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PeKinds, CountsAndYieldsGroupsInOrder)
{
    PeOptions options;
    // The same three groups are built as PE32 or PE32+, so both optional-header layouts must lead
    // to the same resources.
    options.pe32Plus = GetParam();
    const auto pe = MakePe({NamedGroup(u"MAINICON", {Entry(SolidDib(32, 4, Red), 1, 32, 32, 16)}),
                            Group(7, {Entry(SolidDib(32, 8, Blue), 2, 32, 32, 16)}),
                            Group(2, {Entry(SolidDib(32, 24, Green), 3)})},
                           options);
    const std::string path = Write(pe.bytes);
    // The named group counts alongside the numbered ones.
    ASSERT_EQ(source.Count(path), 3);
    // Icons are indexed in the order of the groups as built here: the named group first, then id
    // 7, then id 2; the colours tell which group each index reached.
    const Rgb expected[] = {Red, Blue, Green};
    for (int i = 0; i < 3; ++i) {
        const auto icon = source.Icon(path, i);
        ASSERT_TRUE(icon) << i;
        EXPECT_EQ(icon->width, 32);
        EXPECT_EQ(icon->height, 32);
        EXPECT_EQ(icon->PixelColor(5, 9), expected[i]) << i;
        EXPECT_FALSE(icon->MaskBit(5, 9));
    }
    // Both an index one past the last and a negative index yield nothing rather than throwing.
    EXPECT_FALSE(source.Icon(path, 3));
    EXPECT_FALSE(source.Icon(path, -1));
}

INSTANTIATE_TEST_SUITE_P(Formats, PeKinds, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Pe32Plus" : "Pe32"; });

TEST_F(IconSourceTest, TakesTheImageThatTheChoiceRulePicks)
{
    // The 32 x 32 32-bit image is chosen over both the smaller 16-colour one and the larger 48 x
    // 48 image of the same depth.
    const auto pe = MakePe({Group(1, {Entry(SolidDib(16, 4, Red), 1, 16, 16, 16),
                                      Entry(SolidDib(32, 32, Green), 2),
                                      Entry(SolidDib(48, 32, Blue), 3, 48, 48)})});
    const std::string path = Write(pe.bytes);
    const auto icon = source.Icon(path, 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->PixelColor(0, 0), Green);
    // Describe reports the chosen entry, not the first one: width 32 and bit count 32.
    const auto info = source.Describe(path, 0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 32);
    EXPECT_EQ(info->bitCount, 32);
    EXPECT_FALSE(info->isPng);
}

TEST_F(IconSourceTest, ImageIdFoundAmongOtherIcons)
{
    PeOptions options;
    // Two images outside any group; one shares id 41 with the group's image and is stored after
    // it.
    options.extraIcons = {Entry(SolidDib(32, 24, Red), 40), Entry(SolidDib(32, 24, Blue), 41)};
    const auto pe = MakePe({Group(1, {Entry(SolidDib(32, 24, Green), 41)})}, options);
    // The group's own image and the extra one share id 41: the first stored wins.
    const auto icon = source.Icon(Write(pe.bytes), 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->PixelColor(0, 0), Green);
}

TEST_F(IconSourceTest, GroupOfAMissingImageYieldsNothingButCounts)
{
    PeOptions options;
    auto group = Group(1, {Entry(SolidDib(32, 24, Red), 5)});
    auto ok = Group(2, {Entry(SolidDib(32, 24, Blue), 6)});
    Bytes bytes = MakePe({group, ok}).bytes;
    // Point the first group's entry at image id 99, which does not exist.
    const auto pe = MakePe({group, ok});
    // Finds where the first group's directory lies in the PE by searching for its serialized
    // bytes, so the test does not depend on the resource layout.
    const size_t groupData = [&] {
        const Bytes needle = MakeGroup(group.entries);
        auto found = std::search(pe.bytes.begin(), pe.bytes.end(), needle.begin(), needle.end());
        return static_cast<size_t>(found - pe.bytes.begin());
    }();
    bytes = pe.bytes;
    // The group directory starts with a 6-byte header, and its first entry holds the 2-byte image
    // id at offset 12, so this rewrites that id to 99.
    Put16(bytes, groupData + 6 + 12, 99);
    const std::string path = Write(bytes);
    // The broken group still counts; only its icon is missing, and the other group is unaffected.
    EXPECT_EQ(source.Count(path), 2);
    EXPECT_FALSE(source.Icon(path, 0));
    EXPECT_TRUE(source.Icon(path, 1));
}

TEST_F(IconSourceTest, ResourceLoopsAreRefused)
{
    const auto pe = MakePe({Group(1, {Entry(SolidDib(32, 24, Red))})});
    // Both values have the top bit set, which marks a subdirectory: the first points at the root
    // directory at offset 0, the second at the 16-byte directory header just before the group name
    // entries, so following either would revisit a level already walked.
    for (uint32_t loop : {0x80000000u, 0x80000000u | static_cast<uint32_t>(pe.groupNameEntries - 16 - pe.resourceOffset)}) {
        Bytes bytes = pe.bytes;
        Put32(bytes, pe.groupNameEntries + 4, loop); // the name entry leads back up the tree
        // A fresh source for each variant, so the second file is not judged by what the first one
        // left behind.
        IconSource fresh;
        // The low byte of the loop value gives each variant its own file name.
        const std::string path = Write(bytes, "loop" + std::to_string(loop & 0xFF) + ".dll");
        // The count comes from the levels above the loop and stays 1; only reaching the image
        // fails.
        EXPECT_EQ(fresh.Count(path), 1);
        EXPECT_FALSE(fresh.Icon(path, 0));
    }
}

TEST_F(IconSourceTest, TruncatedFilesNeverReadPastTheEnd)
{
    const Bytes bytes = MakePe({Group(1, {Entry(SolidDib(32, 32, Red))}),
                                Group(2, {Entry(SolidDib(32, 32, Blue), 2)})})
                            .bytes;
    // Every cut: the count is the stored one or 0, and an image is yielded only when whole.
    for (size_t cut = 0; cut < bytes.size(); cut += 37) {
        // Cuts are taken every 37 bytes from 0 upward, which lands them in headers, directories
        // and image data alike.
        const Bytes part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        const auto index = IconIndex::Parse(ByteView(part.data(), part.size()));
        EXPECT_TRUE(index.Count() == 0 || index.Count() == 2) << cut;
        // The results are ignored: these calls only have to return without reading beyond the cut.
        for (int i = 0; i < index.Count(); ++i)
            index.Icon(i);
    }
    // Cut into the colour rows of the last image (its mask and the section padding are zeros).
    const auto lastPixel = std::find_if(bytes.rbegin(), bytes.rend(), [](uint8_t b) { return b != 0; });
    // base() of the reverse iterator is one past the last non-zero byte; ten bytes before it lands
    // inside the last image's colour rows and leaves the first image whole.
    const Bytes part(bytes.begin(), lastPixel.base() - 10);
    const auto index = IconIndex::Parse(ByteView(part.data(), part.size()));
    EXPECT_EQ(index.Count(), 2);
    EXPECT_TRUE(index.Icon(0));
    EXPECT_FALSE(index.Icon(1));
}

TEST_F(IconSourceTest, NeExecutable)
{
    // The first group holds a 16 x 16 and a 32 x 32 image, both 16-colour, and yields the 32 x 32
    // blue one; the second holds a single 1-bit image.
    const Bytes ne = MakeNe({Group(1, {Entry(SolidDib(16, 4, Red), 1, 16, 16, 16), Entry(SolidDib(32, 4, Blue), 2, 32, 32, 16)}),
                             Group(2, {Entry(SolidDib(32, 1, Green), 3, 32, 32, 2)})});
    const std::string path = Write(ne, "old.exe");
    ASSERT_EQ(source.Count(path), 2);
    const auto first = source.Icon(path, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->PixelColor(31, 31), Blue);
    const auto second = source.Icon(path, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->PixelColor(0, 0), Green);
}

TEST_F(IconSourceTest, NeAlignmentShiftAbove15IsRefused)
{
    Bytes ne = MakeNe({Group(1, {Entry(SolidDib(32, 4, Blue), 2, 32, 32, 16)})});
    // Writes 16 at offset 0x80 of the fixture, where the test name places the alignment shift; a
    // shift above 15 makes the whole file count zero, not just its images.
    Put16(ne, 0x80, 16);
    EXPECT_EQ(source.Count(Write(ne)), 0);
}

// --- pixels -----------------------------------------------------------------------------------

TEST_F(IconSourceTest, DecodesEveryBitDepth)
{
    struct Case {
        int bits;
        Rgb color;
        Rgb expected;
    } cases[] = {
        {1, {10, 20, 30}, {10, 20, 30}},  {4, {1, 2, 3}, {1, 2, 3}},     {8, {200, 100, 50}, {200, 100, 50}},
        {16, {255, 8, 0}, {255, 8, 0}},   {24, {1, 2, 3}, {1, 2, 3}},    {32, {9, 8, 7}, {9, 8, 7}},
        {16, {132, 66, 16}, {132, 66, 16}}, // 5-bit channels widen as (v << 3) | (v >> 2)
    };
    // Each depth is decoded from an icon file parsed straight from memory, and the colour is read
    // at the inner pixel (17, 3).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const Bytes ico = MakeIco({Entry(SolidDib(32, c.bits, c.color))});
        const auto index = IconIndex::Parse(ByteView(ico.data(), ico.size()));
        const auto icon = index.Icon(0);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->PixelColor(17, 3), c.expected);
    }
}

TEST_F(IconSourceTest, OneBitIconKeepsItsTwoColoursAndMask)
{
    DibPicture dib;
    dib.bits = 1;
    dib.table = {Black, {255, 255, 255}};
    // Pixels left of x 16 take table index 1 (white) and the rest index 0 (black); the mask covers
    // the top four rows.
    dib.pixel = [](int x, int) { return x < 16 ? 1u : 0u; };
    dib.mask = [](int, int y) { return y < 4; };
    const auto pe = MakePe({Group(1, {Entry(MakeDib(dib), 1, 32, 32, 2)})});
    const auto icon = source.Icon(Write(pe.bytes), 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->PixelColor(3, 10), (Rgb{255, 255, 255}));
    EXPECT_EQ(icon->PixelColor(20, 10), Black);
    EXPECT_TRUE(icon->MaskBit(3, 3));
    EXPECT_FALSE(icon->MaskBit(3, 4));
    EXPECT_EQ(icon->PixelColor(3, 3), (Rgb{255, 255, 255})); // no alpha: a masked pixel keeps its colour
}

TEST_F(IconSourceTest, AlphaMakesTheMaskAndBlackensMaskedPixels)
{
    DibPicture dib;
    dib.bits = 32;
    // Left half transparent (alpha 127), right half opaque (alpha 128); one opaque pixel masked.
    dib.pixel = [](int x, int) { return (x < 16 ? 0x7F000000u : 0x80000000u) | 0x00FF0000u; };
    dib.mask = [](int x, int y) { return x == 20 && y == 5; };
    // Parsing an empty view yields no icon at index 0 rather than failing.
    const auto icon = IconIndex::Parse(ByteView()).Icon(0); // nothing in nothing
    EXPECT_FALSE(icon);

    const Bytes ico = MakeIco({Entry(MakeDib(dib))});
    const auto image = IconIndex::Parse(ByteView(ico.data(), ico.size())).Icon(0);
    ASSERT_TRUE(image);
    // Alpha 127 counts as transparent and 128 as opaque, so the left half is masked and turned
    // black while the right half keeps its red.
    EXPECT_TRUE(image->hasAlpha);
    EXPECT_TRUE(image->MaskBit(3, 3));
    EXPECT_EQ(image->PixelColor(3, 3), Black);
    EXPECT_FALSE(image->MaskBit(16, 3));
    EXPECT_EQ(image->PixelColor(16, 3), Red);
    // On an opaque pixel the AND mask still applies: (20, 5) is masked and blackened as well.
    EXPECT_TRUE(image->MaskBit(20, 5));
    EXPECT_EQ(image->PixelColor(20, 5), Black);
}

TEST_F(IconSourceTest, AllZeroAlphaIsNoAlpha)
{
    DibPicture dib;
    dib.bits = 32;
    // Every pixel has alpha 0 and blue 255 in the low byte. With no non-zero alpha anywhere the
    // image counts as having none: the colour stays blue and the mask comes from the AND mask, set
    // only in column 0.
    dib.pixel = [](int, int) { return 0x000000FFu; };
    dib.mask = [](int x, int) { return x == 0; };
    const Bytes ico = MakeIco({Entry(MakeDib(dib))});
    const auto image = IconIndex::Parse(ByteView(ico.data(), ico.size())).Icon(0);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->hasAlpha);
    EXPECT_EQ(image->PixelColor(0, 0), Blue);
    EXPECT_TRUE(image->MaskBit(0, 0));
    EXPECT_FALSE(image->MaskBit(1, 0));
}

TEST_F(IconSourceTest, PngImageDecodedWithItsAlpha)
{
    // Columns 0 to 7 are fully transparent white and the rest opaque green; the transparent ones
    // come out masked and black, as with 32-bit alpha.
    const Bytes png = MakePng(32, 32, [](int x, int) { return x < 8 ? 0x00FFFFFFu : 0xFF00FF00u; });
    const auto pe = MakePe({Group(1, {Entry(png)})});
    const std::string path = Write(pe.bytes);
    const auto icon = source.Icon(path, 0);
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->MaskBit(0, 0));
    EXPECT_EQ(icon->PixelColor(0, 0), Black);
    EXPECT_FALSE(icon->MaskBit(8, 0));
    EXPECT_EQ(icon->PixelColor(8, 0), Green);
    const auto info = source.Describe(path, 0);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isPng);
}

TEST_F(IconSourceTest, ScalesToThirtyTwoByPixelCentres)
{
    // 16 x 16: every source pixel doubles. 64 x 64: destination x takes source 2x + 1.
    DibPicture small;
    small.width = small.height = 16;
    small.bits = 24;
    // Packs x into red and y into blue, so a sampled colour tells which source pixel was taken.
    small.pixel = [](int x, int y) { return static_cast<uint32_t>(x << 16 | y); };
    DibPicture large = small;
    large.width = large.height = 64;
    // For destination (14, 6): at 16 x 16 each source pixel doubles, giving (7, 3); at 64 x 64 the
    // source is 2 × 14 + 1 = 29 and 2 × 6 + 1 = 13.
    for (const auto& [dib, expect] : {std::pair{small, std::pair{7, 3}}, std::pair{large, std::pair{29, 13}}}) {
        // The entry's width and height bytes carry the bitmap's own size, so both images must be
        // scaled to 32.
        const Bytes ico = MakeIco({Entry(MakeDib(dib), 1, static_cast<uint8_t>(dib.width), static_cast<uint8_t>(dib.width))});
        const auto image = IconIndex::Parse(ByteView(ico.data(), ico.size())).Icon(0);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 32);
        EXPECT_EQ(image->PixelColor(14, 6), (Rgb{static_cast<uint8_t>(expect.first), 0, static_cast<uint8_t>(expect.second)}));
    }
}

// Each case changes one header field of a sound 32 x 32 4-bit block; "rows past the block" sets
// width 64, so the rows would need more bytes than the block holds. The group still counts, but
// its icon is nothing.
TEST_F(IconSourceTest, MalformedBitmapBlocksYieldNothing)
{
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        bool wide;
    } cases[] = {
        {"header size 12", 0, 12, true},  {"compression 1", 16, 1, true},   {"bit count 2", 14, 2, false},
        {"colours used 3", 32, 3, true},  {"negative height", 8, 0xFFFFFFC0, true},
        {"zero width", 4, 0, true},       {"rows past the block", 4, 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes block = SolidDib(32, 4, Red);
        // wide selects a 4-byte write for the 4-byte header fields and a 2-byte write for the bit
        // count.
        if (c.wide)
            Put32(block, c.at, c.value);
        else
            Put16(block, c.at, c.value);
        const auto pe = MakePe({Group(1, {Entry(block, 1, 32, 32, 16)})});
        const auto index = IconIndex::Parse(ByteView(pe.bytes.data(), pe.bytes.size()));
        EXPECT_EQ(index.Count(), 1);
        EXPECT_FALSE(index.Icon(0));
    }
}

// --- icon files and other files ---------------------------------------------------------------

TEST_F(IconSourceTest, IconFileCountsAsOneIcon)
{
    const Bytes ico = MakeIco({Entry(SolidDib(16, 4, Red), 1, 16, 16, 16), Entry(SolidDib(32, 4, Blue), 2, 32, 32, 16)});
    const std::string path = Write(ico, "two.ico");
    // An icon file counts as one icon however many entries it has; index 0 yields the chosen 32 x
    // 32 image and index 1 yields nothing.
    EXPECT_EQ(source.Count(path), 1);
    const auto icon = source.Icon(path, 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->PixelColor(0, 0), Blue);
    EXPECT_FALSE(source.Icon(path, 1));
}

TEST_F(IconSourceTest, IconFileBlockPastTheEndReadsZeros)
{
    DibPicture dib;
    dib.bits = 4;
    dib.table = {Black, Red};
    dib.pixel = [](int, int) { return 1u; };
    dib.mask = [](int, int) { return true; };
    Bytes ico = MakeIco({Entry(MakeDib(dib), 1, 32, 32, 16)});
    // At 4 bits a 32-pixel row is 16 bytes and the 1-bit mask is 32 rows of 4 bytes, 128 in all;
    // the cut removes the mask and 8 colour rows, which, stored bottom-up, are the top ones.
    ico.resize(ico.size() - 128 - 8 * 16); // the whole mask and the top 8 colour rows are gone
    const auto image = IconIndex::Parse(ByteView(ico.data(), ico.size())).Icon(0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->PixelColor(0, 31), Red);   // bottom rows are stored
    EXPECT_EQ(image->PixelColor(0, 0), Black);  // top rows read index 0
    EXPECT_FALSE(image->MaskBit(0, 31));        // the mask reads zeros
}

TEST_F(IconSourceTest, FilesWithoutIconsCountZero)
{
    // 128 bytes with the MZ signature and a new-header offset of 0x40 that points at zeros, so no
    // new header is recognised.
    Bytes mzOnly(128, 0);
    mzOnly[0] = 'M';
    mzOnly[1] = 'Z';
    Put32(mzOnly, 0x3C, 0x40);
    Bytes cursor = MakeIco({Entry(SolidDib(32, 24, Red))}, 2);
    Bytes noEntries = MakeIco({});
    const Bytes peWithoutGroups = MakePe({}).bytes;
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"empty", {}}, {"text.txt", {'h', 'i', '\n'}}, {"mz.exe", mzOnly}, {"cursor.cur", cursor},
             {"none.ico", noEntries}, {"plain.dll", peWithoutGroups}}) {
        EXPECT_EQ(source.Count(Write(bytes, name)), 0) << name;
    }
    // A missing path and a directory also count zero instead of throwing.
    EXPECT_EQ(source.Count(folder / "missing.exe"), 0);
    EXPECT_EQ(source.Count(folder.path()), 0);
}

// What a file is, by its first bytes, whether or not it has icons.
TEST_F(IconSourceTest, SaysWhatKindOfFileItRead)
{
    const Bytes pe = MakePe({Group(1, {Entry(SolidDib(32, 4, Red))})}).bytes;
    // The 4-byte value at 0x3C is the offset of the new header, whose first two bytes hold its
    // signature.
    const uint32_t header = Get32(pe, 0x3C);
    auto withSignature = [&](const char* signature) {
        Bytes linear = pe;
        linear[header] = static_cast<uint8_t>(signature[0]);
        linear[header + 1] = static_cast<uint8_t>(signature[1]);
        return linear;
    };
    Bytes farHeader = pe;
    // A new-header offset far beyond the file's end must be refused without reading there.
    Put32(farHeader, 0x3C, 0x7FFFFFF0);
    // The file stops six bytes into the PE header, before the rest of the header that the kind
    // needs.
    const Bytes coffCutShort(pe.begin(), pe.begin() + header + 6);
    const struct {
        const char* name;
        Bytes bytes;
        FileKind kind;
    } cases[] = {
        {"pe", pe, FileKind::Pe},
        {"pe without icons", MakePe({}).bytes, FileKind::Pe},
        {"ne", MakeNe({Group(1, {Entry(SolidDib(32, 4, Red))})}), FileKind::Ne},
        {"ne without icons", MakeNe({}), FileKind::Ne},
        {"icon file", MakeIco({Entry(SolidDib(32, 4, Red))}), FileKind::IconFile},
        {"le", withSignature("LE"), FileKind::Linear},
        {"lx", withSignature("LX"), FileKind::Linear},
        {"ls", withSignature("LS"), FileKind::None},
        {"dos header cut short", Bytes(pe.begin(), pe.begin() + 0x3C), FileKind::None},
        {"new header past the end", farHeader, FileKind::None},
        {"pe header cut short", coffCutShort, FileKind::None},
        {"text", {'h', 'i', '\n'}, FileKind::None},
        {"empty", {}, FileKind::None},
        {"icon file without entries", MakeIco({}), FileKind::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IconIndex::Parse(ByteView(c.bytes.data(), c.bytes.size())).Kind(), c.kind) << c.name;
        // The kind from parsed bytes and the kind from IconSource on a written file must agree in
        // every case.
        EXPECT_EQ(source.Kind(FileLocation::Path(Write(c.bytes))), c.kind) << c.name;
    }
    EXPECT_EQ(source.Kind(FileLocation::Path(folder / "missing.exe")), FileKind::None);
}

// Where content alone decides, an icon file's directory must hold up: reserved word 0 and the
// first entry's image starting inside the file. The count rule still counts the others.
TEST_F(IconSourceTest, ByContentAnIconFileHoldsUpOrIsNone)
{
    const Bytes ico = MakeIco({Entry(SolidDib(32, 4, Red))});
    // Rewrites the first entry's image offset, which sits 12 bytes into the entry after the 6-byte
    // header.
    auto firstImageAt = [&](uint32_t offset) {
        Bytes bytes = ico;
        Put32(bytes, 6 + 12, offset);
        return bytes;
    };
    Bytes reserved = ico;
    Put16(reserved, 0, 1);
    const struct {
        const char* name;
        Bytes bytes;
        FileKind byContent;
    } cases[] = {
        {"icon file", ico, FileKind::IconFile},
        {"image at the last byte", firstImageAt(static_cast<uint32_t>(ico.size() - 1)), FileKind::IconFile},
        {"image just past the end", firstImageAt(static_cast<uint32_t>(ico.size())), FileKind::None},
        {"reserved word 1", reserved, FileKind::None},
        {"text with 01 00 at offset 2", {'A', 'B', 1, 0, 1, 0, 'h', 'e', 'l', 'l', 'o'}, FileKind::None},
        {"header alone", {0, 0, 1, 0, 1, 0}, FileKind::None},
        {"pe", MakePe({Group(1, {Entry(SolidDib(32, 4, Red))})}).bytes, FileKind::Pe},
    };
    for (const auto& c : cases) {
        const IconIndex index = IconIndex::Parse(ByteView(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(index.KindByContent(), c.byContent) << c.name;
        // Count gives 1 in every case, including the bytes judged None by content, since counting
        // does not apply the checks that KindByContent does.
        EXPECT_EQ(index.Count(), 1) << c.name;
        EXPECT_EQ(source.KindByContent(FileLocation::Path(Write(c.bytes))), c.byContent) << c.name;
    }
}

TEST_F(IconSourceTest, FifoCountsZeroWithoutBlocking)
{
    const std::string path = folder / "pipe.exe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // The count must return 0 at once; a blocking open of the FIFO would hang the test.
    EXPECT_EQ(source.Count(path), 0);
    EXPECT_FALSE(source.Icon(path, 0));
}

TEST_F(IconSourceTest, ChangedFileIsReadAgain)
{
    const std::string path = folder / "lib.dll";
    WriteFile(path, MakePe({Group(1, {Entry(SolidDib(32, 24, Red))})}).bytes);
    EXPECT_EQ(source.Count(path), 1);
    EXPECT_EQ(source.Icon(path, 0)->PixelColor(0, 0), Red);
    // The file is rewritten at the same path with two blue groups; the source must read it again,
    // so both the count and the colour change.
    WriteFile(path, MakePe({Group(1, {Entry(SolidDib(32, 24, Blue))}),
                            Group(2, {Entry(SolidDib(32, 24, Blue), 2)})})
                        .bytes);
    EXPECT_EQ(source.Count(path), 2);
    EXPECT_EQ(source.Icon(path, 0)->PixelColor(0, 0), Blue);
}

} // namespace
} // namespace brisvane
