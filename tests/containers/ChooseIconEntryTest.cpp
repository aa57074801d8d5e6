// Which image of an icon is taken: the colour word, then closeness to the reference size.
#include <gtest/gtest.h>

#include "containers/ChooseIconEntry.h"

namespace brisvane {
namespace {

// Used as the third field of the entries below. With no display limit, the cases rank it above
// both 16 and 256.
constexpr uint16_t Rich = 0; // colour-count byte 0: 256 colours or more

// One parameterised case holds the entries as width, height and colour word, the display's colour
// count, and the index that ChooseIconEntry must return.
struct ChoiceCase {
    const char* name;
    std::vector<IconEntrySize> entries;
    int32_t displayColors;
    size_t chosen;
};

// Lets gtest name the failing case by its name field instead of printing the struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChooseEntry : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseEntry, Picks)
{
    const ChoiceCase& c = GetParam();
    // Every case is judged against a 32 by 32 reference, so the sizes in the cases below are near
    // or far from 32.
    EXPECT_EQ(ChooseIconEntry(c.entries, IconReference{32, 32, c.displayColors}), c.chosen);
}

// The colour word packs the colour-count byte low and the reserved byte high. So 272 is 16 with
// reserved byte 1, and it outranks a plain 16. On a 256-colour display, 256 beats Rich, and entry
// 0 is kept when nothing beats it. The lambda turns each case's name into its test name, so names
// must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseEntry,
    ::testing::Values(
        ChoiceCase{"RichEntryOfTheReferenceSize", {{16, 16, 16}, {32, 32, 16}, {32, 32, Rich}, {48, 48, Rich}},
                   UnlimitedColors, 2},
        ChoiceCase{"LaterOfEqualEntriesWins", {{32, 32, Rich}, {32, 32, Rich}, {32, 32, 16}}, UnlimitedColors, 1},
        ChoiceCase{"SmallerChoiceIsNotGivenUpForLarger", {{24, 24, Rich}, {40, 40, Rich}}, UnlimitedColors, 0},
        ChoiceCase{"SmallerWinsAtEqualDistance", {{48, 48, Rich}, {40, 40, Rich}, {24, 24, Rich}},
                   UnlimitedColors, 2},
        ChoiceCase{"WidthByteZeroCountsAsZero", {{0, 0, Rich}, {48, 48, Rich}, {32, 32, Rich}, {16, 16, Rich}},
                   UnlimitedColors, 2},
        ChoiceCase{"NothingBeatsEntryZeroOnAPoorDisplay", {{32, 32, Rich}, {32, 32, 16}}, 256, 0},
        ChoiceCase{"DisplayCapsTheColourWord", {{32, 32, 16}, {32, 32, 256}, {32, 32, Rich}}, 256, 1},
        ChoiceCase{"ReservedByteRaisesTheColourWord", {{32, 32, 272}, {32, 32, 16}}, UnlimitedColors, 0},
        ChoiceCase{"SingleEntry", {{7, 9, 2}}, UnlimitedColors, 0},
        ChoiceCase{"EachDirectionOnItsOwn", {{32, 16, Rich}, {16, 32, Rich}}, UnlimitedColors, 0}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(CloserSize, BoundariesInBothDirections)
{
    // The comment below fixes the argument order: the first is the current choice, the second the
    // contender, and true means the contender takes over. 24 and 40 are equally close, and 48 is
    // farther than 40.
    const IconReference reference;
    // As close and smaller passes; as close and larger needs a choice at least as large.
    EXPECT_TRUE(CloserSize({40, 40, 0}, {24, 24, 0}, reference));
    EXPECT_FALSE(CloserSize({24, 24, 0}, {40, 40, 0}, reference));
    EXPECT_TRUE(CloserSize({48, 48, 0}, {40, 40, 0}, reference));
    EXPECT_TRUE(CloserSize({40, 40, 0}, {40, 40, 0}, reference));
    // A contender one pixel off in width alone, or in height alone, does not beat an exact match,
    // because each direction is weighed by itself.
    EXPECT_FALSE(CloserSize({32, 32, 0}, {33, 32, 0}, reference));
    EXPECT_FALSE(CloserSize({32, 32, 0}, {32, 31, 0}, reference));
}

} // namespace
} // namespace brisvane
