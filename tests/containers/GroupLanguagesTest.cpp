// The languages of an executable's groups: each one listed, each group taken in any of them with
// its own images, and a group whose name cannot be read still there.
#include <gtest/gtest.h>

#include "containers/IconIndex.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

// The widths the group's images are stored at, as decoded from their blocks.
std::vector<int> Widths(const std::optional<IconGroup>& group)
{
    std::vector<int> widths;
    for (const GroupImage& image : group->images)
        widths.push_back(DescribeImage(*group, image)->width);
    return widths;
}

TEST(GroupLanguages, EveryLanguageWithItsOwnImages)
{
    const Bytes library = LanguageLibrary();
    const IconIndex index = IconIndex::Parse(ByteView(library));
    ASSERT_EQ(index.Count(), 4);
    const struct {
        int group;
        std::vector<uint16_t> languages;
    } stored[] = {{0, {1031, 1033}}, {1, {0x409}}, {2, {0x409}}, {3, {0x409}}};
    for (const auto& c : stored)
        EXPECT_EQ(index.Languages(c.group), c.languages) << c.group;

    const struct {
        int group;
        uint16_t language;
        std::optional<std::vector<int>> widths; // nothing: not in that language
    } cases[] = {
        {0, 1031, std::vector<int>{16, 32}},          {0, 1033, std::vector<int>{16, 32, 48, 256}},
        {0, 2052, std::nullopt},                      {1, 0x409, std::vector<int>{32}},
        {1, 2052, std::nullopt},                     {3, 0x409, std::vector<int>{64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " in " + std::to_string(c.language));
        const auto group = index.GroupIn(c.group, c.language);
        ASSERT_EQ(group.has_value(), c.widths.has_value());
        if (group) {
            EXPECT_EQ(group->language, c.language);
            EXPECT_EQ(Widths(group), *c.widths);
        }
    }
    // Without a language: the first stored one, as ever.
    EXPECT_EQ(index.Group(0)->language, 1031);
    EXPECT_EQ(Widths(index.Group(0)), (std::vector<int>{16, 32}));
    EXPECT_EQ(index.Describe(0)->bitCount, 1);
    EXPECT_EQ(index.DescribeIn(0, 1033)->bitCount, 32);
    EXPECT_TRUE(index.IconIn(0, 1033));
    EXPECT_FALSE(index.IconIn(0, 2052));
}

TEST(GroupLanguages, NameThatCannotBeReadKeepsItsGroup)
{
    const Bytes library = LanguageLibrary();
    const IconIndex index = IconIndex::Parse(ByteView(library));
    EXPECT_EQ(index.NameAt(0)->utf16, u"MAINICON");
    EXPECT_EQ(index.NameAt(1)->id, std::optional<uint16_t>(100));
    EXPECT_TRUE(index.NameAt(2)->unreadable);
    const auto broken = index.Group(2);
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->name.unreadable);
    EXPECT_EQ(broken->images.size(), 1u);
}

// An image id stored in several languages is taken in the group's language where it has it.
TEST(GroupLanguages, ImageInTheGroupsLanguage)
{
    GroupResource group{FixtureName{1, {}}, {Entry(SolidDib(16, 4, {255, 0, 0}), 1, 16, 16, 16, 4)}};
    group.secondLanguage = {Entry(SolidDib(32, 4, {0, 255, 0}), 1, 32, 32, 16, 4)};
    const Bytes pe = MakePe({group}).bytes;
    const IconIndex index = IconIndex::Parse(ByteView(pe));
    EXPECT_EQ(Widths(index.Group(0)), std::vector<int>{16});
    EXPECT_EQ(Widths(index.GroupIn(0, 0x809)), std::vector<int>{32});
    EXPECT_EQ(Widths(index.GroupIn(0, 0x409)), std::vector<int>{16});
}

} // namespace
} // namespace brisvane
