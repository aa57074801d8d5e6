// A corpus of malformed executables, icon files and PNG images, each with the outcome the
// readers promise: a count, no image, or the documented exception. Nothing may crash, hang or
// read outside the bytes (the sanitizer run checks the last part).
#include <functional>
#include <gtest/gtest.h>

#include "containers/IconFileReader.h"
#include "containers/IconIndex.h"
#include "support/Errors.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

// A PNG of opaque pixels whose values change with x and y, so neighbouring pixels never match.
Bytes Png(int w, int h)
{
    return MakePng(w, h, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 7 + y); });
}

// The reference executable: one icon group, id 1, holding a 32 by 32 24-bit red DIB. Each PE case
// below starts from it.
PeFile GoodPe()
{
    return MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 24, {255, 0, 0}))}}});
}

// The offset of the first data entry: the first RT_ICON image's, in the builder's layout.
size_t FirstDataEntry(const PeFile& pe)
{
    // Type directory (16 + 2 x 8), RT_ICON names (16 + 8), RT_GROUP_ICON names (16 + 8),
    // two language directories (2 x 24), then the data entries.
    return pe.resourceOffset + 32 + 24 + 24 + 48;
}

struct SourceCase {
    const char* name;
    std::function<Bytes()> make;
    int count;
    bool iconZero; // whether icon 0 is yielded
};

void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileSource : public ::testing::TestWithParam<SourceCase> {};

// Count checks the group listing, and Icon(0) checks whether group 0's image can be built.
TEST_P(HostileSource, Counts)
{
    const SourceCase& c = GetParam();
    const Bytes bytes = c.make();
    const IconIndex index = IconIndex::Parse(ByteView(bytes.data(), bytes.size()));
    EXPECT_EQ(index.Count(), c.count);
    EXPECT_EQ(index.Icon(0).has_value(), c.iconZero);
    // Every index, and one past the end, answers without trouble.
    for (int i = 0; i <= std::min(index.Count(), 70000); ++i)
        index.Describe(i);
}

// The one-line PE cases break fields at fixed places: byte 1 of MZ, byte 1 of the signature at
// 0x40, and the header offset at 0x3C. They also break the section count at 0x46 and the optional
// header's size at 0x54, which sit 2 and 16 bytes into the file header.
const SourceCase SourceCases[] = {
    {"Reference", [] { return GoodPe().bytes; }, 1, true},
    {"BadMzSignature", [] { Bytes b = GoodPe().bytes; b[1] = 'X'; return b; }, 0, false},
    {"BadPeSignature", [] { Bytes b = GoodPe().bytes; b[0x41] = 'F'; return b; }, 0, false},
    {"HeaderOffsetPastTheEnd", [] { Bytes b = GoodPe().bytes; Put32(b, 0x3C, 0x7FFFFFF0); return b; }, 0, false},
    {"HeaderOffsetAtTheLastBytes", [] { Bytes b = GoodPe().bytes; Put32(b, 0x3C, static_cast<uint32_t>(b.size() - 2)); return b; }, 0, false},
    {"SectionTablePastTheEnd", [] { Bytes b = GoodPe().bytes; Put16(b, 0x46, 0xFFFF); return b; }, 0, false},
    {"OptionalHeaderSizeHuge", [] { Bytes b = GoodPe().bytes; Put16(b, 0x54, 0xFFFF); return b; }, 0, false},
    {"ResourceOutsideEverySection", [] {
         PeFile pe = GoodPe();
         // Moves the first data entry's RVA outside every section. The group still counts, but its
         // image cannot be found.
         Put32(pe.bytes, FirstDataEntry(pe), 0x00900000);
         return pe.bytes;
     }, 1, false},
    {"ResourceSizeZero", [] { PeFile pe = GoodPe(); Put32(pe.bytes, FirstDataEntry(pe) + 4, 0); return pe.bytes; }, 1, false},
    {"ResourceSizeAllOnes", [] { PeFile pe = GoodPe(); Put32(pe.bytes, FirstDataEntry(pe) + 4, 0xFFFFFFFF); return pe.bytes; }, 1, false},
    {"GroupSizeAllOnes", [] { PeFile pe = GoodPe(); Put32(pe.bytes, FirstDataEntry(pe) + 16 + 4, 0xFFFFFFFF); return pe.bytes; }, 1, false},
    {"NameStringPastTheEnd", [] {
         // A group named by a string, so the name entry's first word is a string offset.
         PeFile pe = MakePe({{FixtureName{0, u"APP"}, {Entry(SolidDib(32, 24, {1, 2, 3}))}}});
         Put32(pe.bytes, pe.groupNameEntries, 0xFFFFFFF0); // names are never read
         return pe.bytes;
     }, 1, true},
    {"CountOf65535Names", [] { PeFile pe = GoodPe(); Put16(pe.bytes, pe.groupNameEntries - 2, 0xFFFF); return pe.bytes; }, 65535, true},
    {"NameEntryLoopsToTypes", [] { PeFile pe = GoodPe(); Put32(pe.bytes, pe.groupNameEntries + 4, 0x80000000); return pe.bytes; }, 1, false},
    {"LanguageIsAFourthLevel", [] {
         PeFile pe = GoodPe();
         // By FirstDataEntry's layout this is the second language directory, the group's. Offset
         // 20 is its one entry's offset word, after the 16-byte header and 4-byte id.
         const size_t groupLanguage = pe.resourceOffset + 32 + 24 + 24 + 24;
         // The subdirectory flag points the language entry at offset 32, the RT_ICON name
         // directory. The group is still counted but gives no icon.
         Put32(pe.bytes, groupLanguage + 20, 0x80000000 | 32);
         return pe.bytes;
     }, 1, false},
    {"GroupNamesAbsentImage", [] {
         PeFile pe = GoodPe();
         const Bytes group = MakeGroup({Entry(SolidDib(32, 24, {255, 0, 0}))});
         // Finds where the group directory's bytes sit inside the PE.
         const auto at = std::search(pe.bytes.begin(), pe.bytes.end(), group.begin(), group.end()) - pe.bytes.begin();
         // 6 header bytes plus 12 into the first 14-byte entry is its image id, and 77 names no
         // stored image.
         Put16(pe.bytes, static_cast<size_t>(at) + 18, 77);
         return pe.bytes;
     }, 1, false},
    {"GroupCountZero", [] { return MakePe({{FixtureName{1, {}}, {}}}).bytes; }, 1, false},
    {"NeTablePastTheEnd", [] {
         // An NE with one icon group, the base of the NE cases.
         Bytes b = MakeNe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {0, 0, 0}))}}});
         Put16(b, 0x64, 0xFFFF);
         return b;
     }, 0, false},
    {"NeShiftAbove15", [] { Bytes b = MakeNe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {0, 0, 0}))}}}); Put16(b, 0x80, 40); return b; }, 0, false},
    {"NeHugeCount", [] {
         // 0x80 holds the resource table's alignment shift word, which the previous case sets to
         // 40. The first type's id and count words follow it.
         Bytes b = MakeNe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {0, 0, 0}))}}});
         Put16(b, 0x80 + 2 + 2, 0xFFFF); // the icon type claims 65535 entries: the table runs off the end
         return b;
     }, 0, false},
    {"NeDataPastTheEnd", [] {
         // NE offsets are counted in alignment units, so 0xFFFF lands beyond the file. The group
         // counts, but the image does not build.
         Bytes b = MakeNe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {0, 0, 0}))}}});
         Put16(b, 0x80 + 2 + 8, 0xFFFF); // the image's offset
         return b;
     }, 1, false},
    {"IcoCountZero", [] { return MakeIco({}); }, 0, false},
    {"IcoEntriesPastTheEnd", [] { Bytes b = MakeIco({Entry(SolidDib(16, 4, {0, 0, 0}), 1, 16, 16)}); Put16(b, 4, 0xFFFF); return b; }, 1, false},
    {"IcoOffsetAndSizeOverflow", [] {
         // 6+8 and 6+12 are the first directory entry's size and offset words, and together they
         // pass 32 bits.
         Bytes b = MakeIco({Entry(SolidDib(32, 4, {0, 0, 0}))});
         Put32(b, 6 + 8, 0xFFFFFFFF);
         Put32(b, 6 + 12, 0xFFFFFFF0);
         return b;
     }, 1, false},
    {"IcoSizeAllOnesKeepsStoredBytes", [] { Bytes b = MakeIco({Entry(SolidDib(32, 4, {0, 0, 0}))}); Put32(b, 6 + 8, 0xFFFFFFFF); return b; }, 1, true},
    {"WidthOverflowingRows", [] {
         // Offset 4 of the bitmap header is its width, set large enough that the bytes per row
         // overflow.
         Bytes block = SolidDib(32, 32, {0, 0, 0});
         Put32(block, 4, 0x7FFFFFFF);
         return MakeIco({Entry(block)});
     }, 1, false},
    {"HugeWidthInHugeDeclaredBlock", [] {
         Bytes block = SolidDib(32, 32, {0, 0, 0});
         Put32(block, 4, 0x7FFFFFFF);
         // Height 2 halves to a single pixel row, the other half being the mask.
         Put32(block, 8, 2);
         Bytes b = MakeIco({Entry(block)});
         Put32(b, 6 + 8, 0xFFFFFFFF); // zeros read beyond the file keep the rows "inside"
         return b;
     }, 1, false},
    {"OddHeightRoundsDown", [] { Bytes block = SolidDib(32, 24, {9, 9, 9}); Put32(block, 8, 65); return MakeIco({Entry(block)}); }, 1, true},
    {"PngBadSignature", [] { Bytes png = Png(32, 32); png[1] = 'Q'; return MakeIco({Entry(png)}); }, 1, false},
    {"PngBadHeaderCrc", [] { Bytes png = Png(32, 32); png[29] ^= 0xFF; return MakeIco({Entry(png)}); }, 1, false},
    {"PngTruncated", [] { Bytes png = Png(32, 32); png.resize(png.size() / 2); return MakeIco({Entry(png)}); }, 1, false},
    {"Png65535Square", [] {
         // Starts from a 1 by 1 image and claims 65535 by 65535 in IHDR. IHDR's width sits 16
         // bytes in, after the 8-byte signature and the chunk's length and type words.
         Bytes png = Png(1, 1);
         Put32(png, 16, 0xFFFF0000); // big-endian 65535 in IHDR's width and height
         Put32(png, 20, 0xFFFF0000);
         return MakeIco({Entry(png)});
     }, 1, false},
    {"PngDecompressionBombRefused", [] { return MakeIco({Entry(Png(2048, 2048))}); }, 1, false},
    {"PngLargestAccepted", [] { return MakeIco({Entry(Png(1024, 1024))}); }, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Corpus, HostileSource, ::testing::ValuesIn(SourceCases),
                         [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// A bitmap-header field to overwrite: its offset in the block, the value, whether it is 32 or 16
// bits wide, and the block's bit depth.
struct BlockCase {
    const char* name;
    size_t at;
    uint32_t value;
    bool wide;
    int bits = 4;
};

// Bitmap headers the readers refuse: the icon source yields nothing, the icon file reader throws
// "Icon image is not valid".
TEST(HostileBitmapBlocks, RefusedByBothReaders)
{
    // Header offsets used: 0 header size, 4 width, 8 height, 14 bit count, 16 compression, 32
    // colours used. Height 1 leaves no rows once halved.
    const BlockCase cases[] = {
        {"header 12", 0, 12, true},         {"header 108", 0, 108, true},     {"header 124", 0, 124, true},
        {"compression 1", 16, 1, true},     {"compression 3", 16, 3, true},   {"bit count 0", 14, 0, false},
        {"bit count 2", 14, 2, false},      {"bit count 3", 14, 3, false},    {"bit count 5", 14, 5, false},
        {"bit count 64", 14, 64, false},    {"colours used 15", 32, 15, true}, {"negative height", 8, 0xFFFFFFC0, true},
        {"height 1", 8, 1, true},           {"negative width", 4, 0xFFFFFFE0, true},
        // Fewer colours used than the depth holds; a deep block has no table to take them from.
        {"1 bit, colours used 1", 32, 1, true, 1},   {"8 bits, colours used 255", 32, 255, true, 8},
        {"16 bits, colours used 16", 32, 16, true, 16}, {"24 bits, colours used 16", 32, 16, true, 24},
        {"24 bits, colours used 256", 32, 256, true, 24}, {"32 bits, colours used 1", 32, 1, true, 32},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes block = SolidDib(32, c.bits, {1, 2, 3});
        // Bit count is a 16-bit word, so only the wide flag chooses Put32.
        if (c.wide)
            Put32(block, c.at, c.value);
        else
            Put16(block, c.at, c.value);
        const Bytes ico = MakeIco({Entry(block)});
        // The index must give no icon, and the file reader must throw with exactly this message.
        EXPECT_FALSE(IconIndex::Parse(ByteView(ico.data(), ico.size())).Icon(0));
        try {
            DecodeIconFile(ByteView(ico.data(), ico.size()));
            // Reaching this line means the block was decoded when it should have been refused.
            ADD_FAILURE() << "decoded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Icon image is not valid");
        }
    }
}

TEST(HostileBitmapBlocks, ColoursUsedOfAFullTableOrMoreAccepted)
{
    // A colours-used value at or above the full table for the depth is accepted, even 1000 for 8
    // bits.
    for (const auto& [bits, used] : {std::pair{1, 2u}, {4, 16u}, {8, 256u}, {8, 1000u}}) {
        SCOPED_TRACE(std::to_string(bits) + " bits, colours used " + std::to_string(used));
        Bytes block = SolidDib(32, bits, {1, 2, 3});
        Put32(block, 32, used);
        const Bytes ico = MakeIco({Entry(block)});
        EXPECT_TRUE(IconIndex::Parse(ByteView(ico.data(), ico.size())).Icon(0));
        // The decoded pixel keeps the block's solid colour despite the overstated count.
        EXPECT_EQ(DecodeIconFile(ByteView(ico.data(), ico.size())).image.PixelColor(5, 5), (Rgb{1, 2, 3}));
    }
}

TEST(HostileIconFiles, ReaderRefusesWhatItCannotReadSoundly)
{
    // Files the icon file reader must refuse, though IconIndex counts some of them: too many
    // entries, an offset past the end, a PNG entry, and no entries.
    const std::pair<const char*, Bytes> cases[] = {
        {"entries past the end", [] { Bytes b = MakeIco({Entry(SolidDib(16, 4, {0, 0, 0}), 1, 16, 16)}); Put16(b, 4, 0xFFFF); return b; }()},
        {"offset past the end", [] { Bytes b = MakeIco({Entry(SolidDib(32, 4, {0, 0, 0}))}); Put32(b, 6 + 12, 0xFFFFFFF0); return b; }()},
        {"png", MakeIco({Entry(Png(32, 32))})},
        {"type 1 count 0", MakeIco({})},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Each must throw EInvalidGraphic, and any other exception, or none, fails the case.
        EXPECT_THROW(DecodeIconFile(ByteView(bytes.data(), bytes.size())), EInvalidGraphic);
    }
}

} // namespace
} // namespace brisvane
