// Cursor groups, animated cursors and animated icons of PE and NE files: the groups' images with
// their hotspots, the animations read inside their resources, and resources that lie.
#include <gtest/gtest.h>

#include "containers/ExecutableCursors.h"
#include "containers/IconIndex.h"
#include "support/Errors.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

// Wraps fixture bytes in the shared memory source that ExecutableCursors::Read takes.
std::shared_ptr<const ByteSource> Source(const Bytes& bytes)
{
    return std::make_shared<MemoryByteSource>(ByteView(bytes));
}

// A cursor entry for the builders: a 1-bit solid DIB of the given side and colour, stored under
// resource id `id`, with hotspot (x, y).
CursorEntry Cursor(uint16_t id, uint16_t side, uint16_t x, uint16_t y, Rgb color = {0, 0, 0})
{
    CursorEntry e;
    e.block = SolidDib(side, 1, color);
    e.id = id;
    e.width = e.height = side;
    e.hotspotX = x;
    e.hotspotY = y;
    return e;
}

// Two frames, each a one-image cursor file, with hotspots (2,2) and (3,3) so the frames can be
// told apart when read back.
Bytes Ani()
{
    AniContents form;
    form.frames = {MakeCur({Cursor(1, 32, 2, 2)}), MakeCur({Cursor(1, 32, 3, 3)})};
    return MakeAni(form);
}

// Builds two cursor groups: id 100 with images 1 and 2, and ARROW with image 3. It adds three
// animation resources: type 21 (animated cursor) by id 7, type 22 (animated icon) named SPIN, and
// type 22 by id 9 holding only the four bytes RIFF.
PeOptions CursorOptions()
{
    PeOptions options;
    options.cursorGroups = {{FixtureName{100, {}}, {Cursor(1, 32, 5, 6), Cursor(2, 48, 24, 25, {255, 255, 255})}},
                            {FixtureName{0, u"ARROW"}, {Cursor(3, 16, 0, 15)}}};
    options.resources = {{21, FixtureName{7, {}}, Ani()},
                         {22, FixtureName{0, u"SPIN"}, Ani()},
                         {22, FixtureName{9, {}}, Bytes{'R', 'I', 'F', 'F'}}};
    return options;
}

TEST(ExecutableCursors, GroupsGiveTheirImagesAndHotspotsInPeAndNe)
{
    // Puts the same cursor groups beside one icon group, once in a PE and once in an NE, so both
    // layouts must give the same answers.
    const Bytes pe = MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {1, 2, 3}))}}}, CursorOptions()).bytes;
    const Bytes ne = MakeNe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {1, 2, 3}))}}}, 4,
                            CursorOptions().cursorGroups);
    for (const Bytes* file : {&pe, &ne}) {
        SCOPED_TRACE(file == &pe ? "PE" : "NE");
        // Read finds both cursor groups in either format. The icon group is not counted among
        // them.
        const auto cursors = ExecutableCursors::Read(Source(*file));
        ASSERT_TRUE(cursors);
        ASSERT_EQ(cursors->GroupCount(), 2);
        const auto first = cursors->Group(0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->group.name.id, uint16_t{100});
        // Hotspots come in the group's entry order, each from the image resource that its entry
        // names.
        EXPECT_EQ(first->hotspots, (std::vector<Hotspot>{{5, 6}, {24, 25}}));
        ASSERT_EQ(first->group.images.size(), 2u);
        const GroupImage& large = first->group.images[1];
        EXPECT_EQ(large.id, 2);
        // width, height (halved from the stored 96), no colours, planes 1, bit count 1
        EXPECT_EQ(large.entry, (std::array<uint8_t, 8>{48, 48, 0, 0, 1, 0, 1, 0}));
        ASSERT_TRUE(large.block);
        // NE pads resources to its alignment; the block starts after the hotspot either way.
        const Bytes dib = SolidDib(48, 1, {255, 255, 255});
        // Only the DIB's own length is compared, so padding after the block does not affect the
        // check.
        EXPECT_EQ(large.block->Bytes(0, dib.size()), dib);
        // The icon listing is left as it was: one icon group.
        EXPECT_EQ(IconIndex::Parse(ByteView(*file)).Count(), 1);
    }
    // Group 1 is the string-named one, and its language is read along with its name.
    const auto named = ExecutableCursors::Read(Source(pe))->Group(1);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->group.name.utf16, u"ARROW");
    EXPECT_EQ(named->group.language, 0x409);
    EXPECT_EQ(named->hotspots, (std::vector<Hotspot>{{0, 15}}));
}

TEST(ExecutableCursors, AnimationsAreReadInsideTheirResources)
{
    // No icon groups at all, only the cursor groups and animations from CursorOptions.
    const Bytes pe = MakePe({}, CursorOptions()).bytes;
    const auto cursors = ExecutableCursors::Read(Source(pe));
    ASSERT_TRUE(cursors);
    EXPECT_EQ(cursors->GroupCount(), 2);
    // One animated cursor (type 21) and two animated icons (type 22). The RIFF-only resource is
    // counted too.
    ASSERT_EQ(cursors->AnimationCount(AnimationType::Cursor), 1);
    ASSERT_EQ(cursors->AnimationCount(AnimationType::Icon), 2);
    // Animations are indexed within their own type, so cursor animation 0 is the id-7 resource.
    const auto cursor = cursors->Animation(AnimationType::Cursor, 0);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->name.id, uint16_t{7});
    ASSERT_EQ(cursor->animation.frames.size(), 2u);
    // Each frame is read as a cursor file and keeps its own hotspots, so the second frame's
    // hotspot is (3,3).
    EXPECT_EQ(cursor->animation.frames[1].images->hotspots, (std::vector<Hotspot>{{3, 3}}));
    const auto icon = cursors->Animation(AnimationType::Icon, 0);
    ASSERT_TRUE(icon);
    // The named SPIN resource sits at index 0 of the icon animations, ahead of id 9.
    EXPECT_EQ(icon->name.utf16, u"SPIN");
    // Ani sets only the frames, and the sequence read back lists them in stored order, 0 then 1.
    EXPECT_EQ(icon->animation.sequence, (std::vector<uint32_t>{0, 1}));
    // Animation resources add nothing to the icon listing.
    EXPECT_EQ(IconIndex::Parse(ByteView(pe)).Count(), 0);
}

TEST(ExecutableCursors, AnimationsNotInAniFormReadAsNothing)
{
    const auto cursors = ExecutableCursors::Read(Source(MakePe({}, CursorOptions()).bytes));
    // Index 1 is the id-9 resource holding only RIFF: it is counted but reads as nothing.
    EXPECT_FALSE(cursors->Animation(AnimationType::Icon, 1));
}

TEST(ExecutableCursors, OnlyExecutablesWithResourceTablesAreRead)
{
    Bytes noTable = MakePe({}, CursorOptions()).bytes;
    // The PE signature ends at 0x44. After the 20-byte file header and the optional header's 96
    // bytes of fixed fields come the data directories. The resource table's entry is the third, 16
    // bytes on.
    Put32(noTable, 0x44 + 20 + 96 + 16, 0); // the resource table's RVA
    Bytes cutHeader = MakePe({}, CursorOptions()).bytes;
    // 0x3E cuts through the four-byte header-offset word at 0x3C. The last line expects this to
    // throw rather than read as no executable.
    cutHeader.resize(0x3E);
    const struct {
        const char* name;
        Bytes bytes;
        bool read;
    } cases[] = {
        {"icon file", MakeIco({Entry(SolidDib(16, 4, {1, 1, 1}), 1, 16, 16)}), false},
        {"cursor file", MakeCur({Cursor(1, 32, 1, 1)}), false},
        {"PE without a resource table", noTable, false},
        {"NE without cursors", MakeNe({}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExecutableCursors::Read(Source(c.bytes)) != nullptr, c.read);
    }
    EXPECT_THROW(ExecutableCursors::Read(Source(cutHeader)), EReadError);
}

// A PE whose one cursor group (name 1) holds `group` and whose cursor resource 1 holds `image`,
// both as given.
Bytes PeWith(const Bytes& group, const Bytes& image)
{
    // Resource type 1 is RT_CURSOR and type 12 is RT_GROUP_CURSOR, both stored under id 1.
    PeOptions options;
    options.resources = {{1, FixtureName{1, {}}, image}, {12, FixtureName{1, {}}, group}};
    return MakePe({}, options).bytes;
}

// A group directory of `count` entries, all naming cursor resource 1.
Bytes GroupOf(uint16_t count)
{
    // Every entry names cursor resource 1, so all entries share one image resource.
    std::vector<CursorEntry> entries(count, Cursor(1, 32, 0, 0));
    return MakeCursorGroup(entries);
}

// A cursor resource as stored: the x and y hotspot words, little-endian, ahead of the image block.
Bytes ImageWithHotspot(uint16_t x, uint16_t y, const Bytes& block)
{
    Bytes image(4, 0);
    Put16(image, 0, x);
    Put16(image, 2, y);
    image.insert(image.end(), block.begin(), block.end());
    return image;
}

// A malformed cursor group, with what Group(0) must give back for it.
struct HostileGroup {
    const char* name;
    Bytes group;
    Bytes image;
    bool read;            // whether the group reads at all
    size_t images;        // its images
    uint64_t blockSize;   // of the first image; 0: none
    Hotspot hotspot;      // of the first image
    // How many entries were counted but not read.
    uint32_t refused;
};

void PrintTo(const HostileGroup& c, std::ostream* out)
{
    *out << c.name;
}

class CursorGroup : public ::testing::TestWithParam<HostileGroup> {};

TEST_P(CursorGroup, ReadsInBounds)
{
    const HostileGroup& c = GetParam();
    const Bytes pe = PeWith(c.group, c.image);
    const auto cursors = ExecutableCursors::Read(Source(pe));
    ASSERT_TRUE(cursors);
    ASSERT_EQ(cursors->GroupCount(), 1);
    const auto group = cursors->Group(0);
    // Group(0) is always asked for; has_value tells whether the directory read at all.
    ASSERT_EQ(group.has_value(), c.read);
    if (!group)
        return;
    EXPECT_EQ(group->group.refusedCount, c.refused);
    ASSERT_EQ(group->group.images.size(), c.images);
    ASSERT_EQ(group->hotspots.size(), c.images);
    if (c.images == 0)
        return;
    const GroupImage& first = group->group.images[0];
    // An entry whose image is absent, or too short for a block, keeps its place and hotspot but
    // has no block.
    EXPECT_EQ(first.block.has_value(), c.blockSize != 0);
    if (first.block) {
        EXPECT_EQ(first.block->size, c.blockSize);
        // Any block that is given must end within the file.
        EXPECT_LE(first.block->Offset() + first.block->StoredSize(), pe.size());
    }
    EXPECT_EQ(group->hotspots[0], c.hotspot);
}

const Bytes Dib = SolidDib(32, 1, {0, 0, 0});

// MissingImageId writes 2 into the first entry's id word, 12 bytes into the entry after the 6-byte
// header, naming an absent image. 256 entries are all read, while 257 are all refused. A count of
// 3 over two stored entries, a count of zero, and five bytes each read no group.
const HostileGroup HostileGroups[] = {
    {"Reference", GroupOf(1), ImageWithHotspot(7, 8, Dib), true, 1, Dib.size(), {7, 8}, 0},
    {"CursorOfThreeBytes", GroupOf(1), Bytes{1, 2, 3}, true, 1, 0, {0, 0}, 0},
    {"CursorOfJustTheHotspot", GroupOf(1), Bytes{1, 0, 2, 0}, true, 1, 0, {1, 2}, 0},
    {"MissingImageId", [] { Bytes g = GroupOf(1); Put16(g, 6 + 12, 2); return g; }(), ImageWithHotspot(1, 1, Dib),
     true, 1, 0, {0, 0}, 0},
    {"ManyEntriesNamingOneImage", GroupOf(256), ImageWithHotspot(3, 4, Dib), true, 256, Dib.size(), {3, 4}, 0},
    {"MoreEntriesThanTheLimit", GroupOf(257), ImageWithHotspot(3, 4, Dib), true, 0, 0, {}, 257},
    {"CountPastTheResource", [] { Bytes g = GroupOf(2); Put16(g, 4, 3); return g; }(), ImageWithHotspot(1, 1, Dib),
     false, 0, 0, {}, 0},
    {"NoEntries", GroupOf(0), ImageWithHotspot(1, 1, Dib), false, 0, 0, {}, 0},
    {"FiveBytes", Bytes{0, 0, 2, 0, 1}, ImageWithHotspot(1, 1, Dib), false, 0, 0, {}, 0},
};

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Hostile, CursorGroup, ::testing::ValuesIn(HostileGroups),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace brisvane
