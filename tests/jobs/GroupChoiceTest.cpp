// What --group and --lang accept, and which names a group choice matches.
#include <gtest/gtest.h>

#include "jobs/GroupChoice.h"

namespace brisvane {
namespace {

// Each text is checked for acceptance, and each accepted text is also checked for the kind of
// choice it makes. A bare number up to 65535 is an id, "#" followed by digits is a position
// starting from 1, and anything else is a name of at most 256 characters, so "1A" is a name. The
// refused cases sit on these edges: 65536, #0, a position too long to hold, 257 characters, and a
// lone 0xFF byte.
TEST(GroupChoice, TextsAcceptedAndRefused)
{
    const struct {
        std::string text;
        bool accepted;
        GroupChoice::By by;
    } cases[] = {
        {"MAINICON", true, GroupChoice::By::Name}, {"100", true, GroupChoice::By::Id},
        {"65535", true, GroupChoice::By::Id},      {"#1", true, GroupChoice::By::Position},
        {"#12", true, GroupChoice::By::Position},  {"1A", true, GroupChoice::By::Name},
        {std::string(256, 'A'), true, GroupChoice::By::Name},
        {"", false, {}},   {"#", false, {}},      {"#0", false, {}},      {"#-1", false, {}},     {"#x", false, {}},
        {"65536", false, {}}, {"#1234567890", false, {}}, {std::string(257, 'A'), false, {}},
        {"\xff", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // GroupTextProblem gives nothing when the text is accepted, so its negation must equal the
        // expected acceptance.
        EXPECT_EQ(!GroupTextProblem(c.text), c.accepted);
        // ParseGroupText is only called on texts that were accepted.
        if (c.accepted) {
            EXPECT_EQ(ParseGroupText(c.text).by, c.by);
        }
    }
}

// A language is decimal or hex with an 0x or 0X prefix, from 0 to 65535. Out-of-range values, "0x"
// with no digits, a sign and empty text are all refused.
TEST(GroupChoice, LanguagesAcceptedAndRefused)
{
    const struct {
        std::string text;
        std::optional<uint16_t> value;
    } cases[] = {{"1033", 1033}, {"0x409", 0x409}, {"0X0407", 0x407}, {"0", 0}, {"65535", 65535}, {"0xffff", 0xFFFF},
                 {"65536", {}},  {"0x10000", {}},  {"99999999", {}},   {"0x", {}}, {"junk", {}}, {"-1", {}}, {"", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(!LanguageTextProblem(c.text), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(ParseLanguageText(c.text), *c.value);
        }
    }
}

// Builds a name that has only its UTF-16 text set.
ResourceName Named(std::u16string text)
{
    ResourceName name;
    name.utf16 = std::move(text);
    return name;
}

// Names match whole and ignore ASCII case, whether they are stored as UTF-16 or as NE bytes. The
// text "é" does not match a stored "É", so case is not folded for that pair. Text that parses as a
// number matches only a numeric id, never a name spelled with digits. An unreadable name matches
// nothing, and the refused text "#0" does not match the name "#0".
TEST(GroupChoice, NamesMatchAsWindowsFindsThem)
{
    ResourceName numbered;
    numbered.id = 100;
    ResourceName ne;
    ne.bytes = "MainIcon";
    ResourceName unreadable;
    unreadable.unreadable = true;
    const struct {
        std::string text;
        ResourceName name;
        bool matches;
    } cases[] = {
        {"MAINICON", Named(u"MAINICON"), true}, {"mainicon", Named(u"MAINICON"), true},
        {"MainIcon", ne, true},                 {"MAINICO", Named(u"MAINICON"), false},
        {"100", numbered, true},                {"100", Named(u"100"), false},
        {"\xc3\xa9", Named(u"\u00c9"), false},  {"\xc3\xa9", Named(u"\u00e9"), true},
        {"MAINICON", unreadable, false},        {"#0", Named(u"#0"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NameMatches(ParseGroupText(c.text), c.name), c.matches);
    }
}

} // namespace
} // namespace brisvane
