// Reading cursor files: the directory as a group with each image's hotspot, icon files read by
// the same call, and directories that are not all there.
#include <gtest/gtest.h>

#include "containers/CursorFile.h"
#include "containers/IconIndex.h"
#include "images/IconBlockDecoder.h"
#include "support/Errors.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

// Wraps fixture bytes in the shared memory source that ReadCursorFile and ReadIconOrCursorFile
// take.
std::shared_ptr<const ByteSource> Source(const Bytes& bytes)
{
    return std::make_shared<MemoryByteSource>(ByteView(bytes));
}

// Builds a square entry for MakeCur: the block as stored, its hotspot, and one side used for both
// width and height.
CursorEntry Cursor(Bytes block, uint16_t x, uint16_t y, uint16_t side)
{
    CursorEntry e;
    e.block = std::move(block);
    e.hotspotX = x;
    e.hotspotY = y;
    e.width = e.height = side;
    return e;
}

TEST(CursorFile, GivesEachImageWithItsHotspot)
{
    // The PNG entry, so the second image is checked as a 32-bit PNG block rather than a DIB.
    const Bytes png = MakePng(48, 48, [](int x, int) { return x < 24 ? 0xFF000000u : 0u; });
    // A 32-pixel 1-bit DIB with hotspot (5,7), then the 48-pixel PNG with hotspot (20,21).
    const Bytes bytes = MakeCur({Cursor(SolidDib(32, 1, {0, 0, 0}), 5, 7, 32), Cursor(png, 20, 21, 48)});
    const auto cursor = ReadCursorFile(Source(bytes));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->group.name.id, uint16_t{1});
    ASSERT_EQ(cursor->group.images.size(), 2u);
    EXPECT_EQ(cursor->hotspots, (std::vector<Hotspot>{{5, 7}, {20, 21}}));
    const struct {
        int width;
        int bits;
        bool png;
    } expected[] = {{32, 1, false}, {48, 32, true}};
    for (size_t i = 0; i < 2; ++i) {
        const GroupImage& image = cursor->group.images[i];
        // Image ids are numbered from 1 in directory order.
        EXPECT_EQ(image.id, i + 1);
        EXPECT_EQ(image.entry[0], expected[i].width); // the entry as stored: hotspot words included
        // Bytes 4 and 6 hold planes and bit count in an icon entry, but here they carry the
        // hotspot words. The low bytes suffice because both hotspots are below 256.
        EXPECT_EQ(image.entry[4], cursor->hotspots[i].x);
        EXPECT_EQ(image.entry[6], cursor->hotspots[i].y);
        // Width, depth and whether it is a PNG are read from the block itself, not from the
        // directory entry.
        const auto info = DescribeIconBlock(*image.block);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->width, expected[i].width);
        EXPECT_EQ(info->bitCount, expected[i].bits);
        EXPECT_EQ(info->isPng, expected[i].png);
    }
}

TEST(CursorFile, IconFilesAreReadAsIconsWithoutHotspots)
{
    const Bytes ico = MakeIco({Entry(SolidDib(16, 4, {1, 2, 3}), 1, 16, 16, 16), Entry(SolidDib(32, 8, {4, 5, 6}), 2)});
    // ReadCursorFile rejects an icon file by returning nothing, while ReadIconOrCursorFile accepts
    // it.
    EXPECT_FALSE(ReadCursorFile(Source(ico)));
    const auto icon = ReadIconOrCursorFile(Source(ico));
    ASSERT_TRUE(icon);
    // The icon reading must match IconIndex's reading of the same bytes, entry for entry, down to
    // each block's key.
    const auto group = IconIndex::Parse(ByteView(ico)).Group(0);
    ASSERT_EQ(icon->group.images.size(), group->images.size());
    for (size_t i = 0; i < group->images.size(); ++i) {
        EXPECT_EQ(icon->group.images[i].entry, group->images[i].entry);
        EXPECT_EQ(icon->group.images[i].block->Key(), group->images[i].block->Key());
    }
    EXPECT_TRUE(icon->hotspots.empty());
}

TEST(CursorFile, TheIconListingStillCountsNoCursors)
{
    const Bytes cur = MakeCur({Cursor(SolidDib(32, 1, {0, 0, 0}), 1, 1, 32)});
    // IconIndex lists no groups for a cursor file, while the combined reader still reads it.
    EXPECT_EQ(IconIndex::Parse(ByteView(cur)).Count(), 0);
    EXPECT_TRUE(ReadIconOrCursorFile(Source(cur)));
}

TEST(CursorFile, DirectoriesNotAllThereOrTooLarge)
{
    const Bytes one = MakeCur({Cursor(SolidDib(32, 1, {0, 0, 0}), 1, 1, 32)});
    Bytes cut = one;
    // Keeps the 6-byte header plus 15 of the one entry's 16 bytes.
    cut.resize(6 + 15); // the entry cut short
    Bytes noEntries = one;
    // The count word sits at offset 4. Zero entries reads as no cursor, not as an error.
    Put16(noEntries, 4, 0);
    Bytes otherType = one;
    // The type word sits at offset 2. Cursor files carry 2, which the 300-entry file below is
    // given.
    Put16(otherType, 2, 3);
    // A complete directory of 300 zeroed entries. All 300 are counted as refused and no image is
    // read.
    Bytes many(6 + 300 * 16, 0);
    Put16(many, 2, 2);
    Put16(many, 4, 300);
    Bytes manyCut = many;
    // One byte short of that directory, which turns the refusal into a read error.
    manyCut.pop_back();
    // Five bytes, one short of the 6-byte header.
    const Bytes five = {0, 0, 2, 0, 1};
    Bytes blockPastTheEnd = one;
    // Drops the last 10 bytes of the image block. The image is still read from what remains.
    blockPastTheEnd.resize(blockPastTheEnd.size() - 10);

    enum Outcome { Nothing, ReadError, Refused, Read };
    const struct {
        const char* name;
        const Bytes& bytes;
        Outcome outcome;
    } cases[] = {
        {"whole", one, Read},
        {"entry cut short", cut, ReadError},
        {"five bytes", five, ReadError},
        {"no entries", noEntries, Nothing},
        {"type 3", otherType, Nothing},
        {"300 entries", many, Refused},
        {"300 entries cut short", manyCut, ReadError},
        {"block past the end reads as far as the file goes", blockPastTheEnd, Read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<CursorGroup> cursor;
        // Only the ReadError outcome may throw. Every other case must return, with or without a
        // group.
        try {
            cursor = ReadCursorFile(Source(c.bytes));
        } catch (const EReadError&) {
            EXPECT_EQ(c.outcome, ReadError);
            continue;
        }
        EXPECT_NE(c.outcome, ReadError);
        EXPECT_EQ(cursor.has_value(), c.outcome != Nothing);
        if (!cursor)
            continue;
        EXPECT_EQ(cursor->group.refusedCount, c.outcome == Refused ? 300u : 0u);
        // Images and hotspots are filled in step, even when none are kept.
        EXPECT_EQ(cursor->group.images.size(), cursor->hotspots.size());
        EXPECT_EQ(cursor->group.images.size(), c.outcome == Read ? 1u : 0u);
    }
}

} // namespace
} // namespace brisvane
