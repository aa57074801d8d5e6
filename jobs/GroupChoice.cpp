/*
 * Checks and parses the group and language texts a command is given, compares resource names with
 * ASCII letters folded, and picks the matching group indexes from an IconSource. ParseGroupText
 * and ParseLanguageText dereference their parses unchecked, so GroupTextProblem and
 * LanguageTextProblem must pass first.
 */
#include "GroupChoice.h"

#include <algorithm>

#include "support/Utf8.h"

namespace brisvane {
namespace {

bool AllDigits(const std::string& text, const char* digits = "0123456789")
{
    // Empty text is never all digits.
    return !text.empty() && text.find_first_not_of(digits) == std::string::npos;
}

// At most 9 digits, so the value fits whatever they are; nothing otherwise.
std::optional<long> Decimal(const std::string& text)
{
    // Nine digits stop at 999,999,999, within even a 32-bit long, so stol cannot throw here.
    if (!AllDigits(text) || text.size() > 9)
        return std::nullopt;
    return std::stol(text);
}

bool IsHex(const std::string& text)
{
    // Needs a digit after "0x": "0x" alone is not hex, and then fails as a decimal.
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

std::optional<long> LanguageValue(const std::string& text)
{
    if (IsHex(text)) {
        const std::string digits = text.substr(2);
        // Seven hex digits keep the value below 0x10000000; "0x409" gives 1033, while a letter
        // past f fails.
        if (!AllDigits(digits, "0123456789abcdefABCDEF") || digits.size() > 7)
            return std::nullopt;
        return std::stol(digits, nullptr, 16);
    }
    return Decimal(text);
}

// Windows compares resource names with only the ASCII letters folded.
uint32_t FoldAscii(uint32_t unit)
{
    // Only a to z fold; other units, non-ASCII letters included, must match exactly.
    return unit >= 'a' && unit <= 'z' ? unit - 'a' + 'A' : unit;
}

template <typename Text>
bool SameName(const std::u16string& wanted, const Text& stored)
{
    if (wanted.size() != stored.size())
        return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        // NE bytes are read unsigned, UTF-16 names unit by unit, so "icon" matches "ICON" but a
        // name of another length never does.
        const uint32_t unit = sizeof(stored[i]) == 1 ? static_cast<uint8_t>(stored[i]) : static_cast<uint32_t>(stored[i]);
        if (FoldAscii(wanted[i]) != FoldAscii(unit))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> GroupTextProblem(const std::string& text)
{
    if (text.empty())
        return "the icon group is empty";
    // "#" is read first, then all digits as an id, then anything else as a name: "#0" is refused,
    // "#01" is group 1.
    if (text[0] == '#') {
        const auto position = Decimal(text.substr(1));
        if (position && *position >= 1)
            return std::nullopt;
        return "an icon group's position is # and a whole number from 1, not " + text;
    }
    if (AllDigits(text)) {
        const auto id = Decimal(text);
        if (id && *id <= 0xFFFF)
            return std::nullopt;
        return "an icon group id is a whole number from 0 to 65535, not " + text;
    }
    const auto name = Utf16OfUtf8(text);
    if (!name)
        return "the icon group name is not valid UTF-8";
    // The length is counted in UTF-16 units, not bytes.
    if (name->size() > MaxGroupNameUnits)
        return "the icon group name is longer than " + std::to_string(MaxGroupNameUnits) + " characters";
    return std::nullopt;
}

std::optional<std::string> LanguageTextProblem(const std::string& text)
{
    const auto value = LanguageValue(text);
    // Values up to 0xFFFFFFF parse, but anything above 0xFFFF is refused here.
    if (value && *value <= 0xFFFF)
        return std::nullopt;
    return "--lang takes a language id from 0 to 65535 (or 0x0 to 0xffff), not " + text;
}

GroupChoice ParseGroupText(const std::string& text)
{
    GroupChoice choice;
    choice.text = text;
    if (text[0] == '#') {
        choice.by = GroupChoice::By::Position;
        // "#1" becomes position 0.
        choice.position = static_cast<int>(*Decimal(text.substr(1))) - 1;
    } else if (AllDigits(text)) {
        choice.by = GroupChoice::By::Id;
        choice.id = static_cast<uint16_t>(*Decimal(text));
    } else {
        choice.by = GroupChoice::By::Name;
        choice.name = *Utf16OfUtf8(text);
    }
    return choice;
}

uint16_t ParseLanguageText(const std::string& text)
{
    return static_cast<uint16_t>(*LanguageValue(text));
}

bool NameMatches(const GroupChoice& choice, const ResourceName& name)
{
    if (name.unreadable)
        return false;
    // An id choice matches numeric names only, a name choice string names only; All and Position
    // match nothing here.
    if (choice.by == GroupChoice::By::Id)
        return name.id && *name.id == choice.id;
    if (choice.by != GroupChoice::By::Name || name.id)
        return false;
    // Non-empty bytes mean an NE name, compared as bytes; otherwise the UTF-16 name is compared.
    return name.bytes.empty() ? SameName(choice.name, name.utf16) : SameName(choice.name, name.bytes);
}

std::string NameText(const ResourceName& name)
{
    if (name.unreadable)
        return "(unreadable name)";
    if (name.id)
        return std::to_string(*name.id);
    if (!name.bytes.empty())
        return name.bytes;
    return Utf8OfUtf16(name.utf16);
}

ChosenGroups ChooseGroups(IconSource& source, const FileLocation& file, const GroupChoice& choice)
{
    ChosenGroups chosen;
    const int count = source.Count(file);
    auto take = [&](int index) {
        if (!choice.language) {
            chosen.indexes.push_back(index);
            return;
        }
        // A group runs only when the asked language is among its stored ones; otherwise it goes to
        // withoutLanguage.
        const std::vector<uint16_t> languages = source.Languages(file, index);
        if (std::find(languages.begin(), languages.end(), *choice.language) != languages.end())
            chosen.indexes.push_back(index);
        else
            chosen.withoutLanguage.push_back(index);
    };
    if (choice.by == GroupChoice::By::Position) {
        // Position is never negative after parsing, so only the upper end is checked.
        if (choice.position < count)
            take(choice.position);
        return chosen;
    }
    for (int index = 0; index < count; ++index) {
        if (choice.by != GroupChoice::By::All) {
            const auto name = source.NameAt(file, index);
            // A group whose name cannot be given is passed over.
            if (!name || !NameMatches(choice, *name))
                continue;
        }
        take(index);
    }
    return chosen;
}

} // namespace brisvane
