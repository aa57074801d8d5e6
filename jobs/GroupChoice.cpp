#include "GroupChoice.h"

#include <algorithm>

namespace brisvane {
namespace {

bool AllDigits(const std::string& text, const char* digits = "0123456789")
{
    return !text.empty() && text.find_first_not_of(digits) == std::string::npos;
}

// At most 9 digits, so the value fits whatever they are; nothing otherwise.
std::optional<long> Decimal(const std::string& text)
{
    if (!AllDigits(text) || text.size() > 9)
        return std::nullopt;
    return std::stol(text);
}

bool IsHex(const std::string& text)
{
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

std::optional<long> LanguageValue(const std::string& text)
{
    if (IsHex(text)) {
        const std::string digits = text.substr(2);
        if (!AllDigits(digits, "0123456789abcdefABCDEF") || digits.size() > 7)
            return std::nullopt;
        return std::stol(digits, nullptr, 16);
    }
    return Decimal(text);
}

// UTF-8 as UTF-16 units; nothing for bytes that are not valid UTF-8.
std::optional<std::u16string> Utf16Of(const std::string& text)
{
    std::u16string out;
    for (size_t at = 0; at < text.size();) {
        const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
        const uint8_t lead = byte(at);
        size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                      : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || text.size() - at < length)
            return std::nullopt;
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            if ((byte(at + i) & 0xC0) != 0x80)
                return std::nullopt;
            point = point << 6 | (byte(at + i) & 0x3F);
        }
        const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < minimum[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        if (point < 0x10000) {
            out += static_cast<char16_t>(point);
        } else {
            out += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
        at += length;
    }
    return out;
}

void AppendUtf8(std::string& out, uint32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Windows compares resource names with only the ASCII letters folded.
uint32_t FoldAscii(uint32_t unit)
{
    return unit >= 'a' && unit <= 'z' ? unit - 'a' + 'A' : unit;
}

template <typename Text>
bool SameName(const std::u16string& wanted, const Text& stored)
{
    if (wanted.size() != stored.size())
        return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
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
    if (text[0] == '#') {
        if (Decimal(text.substr(1)))
            return std::nullopt;
        return "an icon group's position is # and a whole number from 0, not " + text;
    }
    if (AllDigits(text)) {
        const auto id = Decimal(text);
        if (id && *id <= 0xFFFF)
            return std::nullopt;
        return "an icon group id is a whole number from 0 to 65535, not " + text;
    }
    const auto name = Utf16Of(text);
    if (!name)
        return "the icon group name is not valid UTF-8";
    if (name->size() > MaxGroupNameUnits)
        return "the icon group name is longer than " + std::to_string(MaxGroupNameUnits) + " characters";
    return std::nullopt;
}

std::optional<std::string> LanguageTextProblem(const std::string& text)
{
    const auto value = LanguageValue(text);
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
        choice.position = static_cast<int>(*Decimal(text.substr(1)));
    } else if (AllDigits(text)) {
        choice.by = GroupChoice::By::Id;
        choice.id = static_cast<uint16_t>(*Decimal(text));
    } else {
        choice.by = GroupChoice::By::Name;
        choice.name = *Utf16Of(text);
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
    if (choice.by == GroupChoice::By::Id)
        return name.id && *name.id == choice.id;
    if (choice.by != GroupChoice::By::Name || name.id)
        return false;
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
    std::string out;
    for (size_t i = 0; i < name.utf16.size(); ++i) {
        uint32_t point = name.utf16[i];
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < name.utf16.size() && name.utf16[i + 1] >= 0xDC00 &&
            name.utf16[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (name.utf16[++i] - 0xDC00);
        } else if (point >= 0xD800 && point <= 0xDFFF) {
            point = 0xFFFD;
        }
        AppendUtf8(out, point);
    }
    return out;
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
        const std::vector<uint16_t> languages = source.Languages(file, index);
        if (std::find(languages.begin(), languages.end(), *choice.language) != languages.end())
            chosen.indexes.push_back(index);
        else
            chosen.withoutLanguage.push_back(index);
    };
    if (choice.by == GroupChoice::By::Position) {
        if (choice.position < count)
            take(choice.position);
        return chosen;
    }
    for (int index = 0; index < count; ++index) {
        if (choice.by != GroupChoice::By::All) {
            const auto name = source.NameAt(file, index);
            if (!name || !NameMatches(choice, *name))
                continue;
        }
        take(index);
    }
    return chosen;
}

} // namespace brisvane
