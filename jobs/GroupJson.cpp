/*
 * Builds the JSON objects that describe icon groups, their names and their images, as plain ASCII
 * text. Every UTF-16 unit goes through AppendUnit, which escapes quotes, backslashes and anything
 * outside printable ASCII. A name is first made valid Unicode: a lone surrogate half or a byte
 * outside UTF-8 becomes U+FFFD, and the stored units are then added as an array. GroupJson puts
 * together NameJson, ImagesJson and GroupImageJson, and its language form reopens the finished
 * object to add a "languages" array.
 */
#include "GroupJson.h"

#include <cstdio>
#include <type_traits>

#include "images/IconBlockDecoder.h"
#include "support/Utf8.h"

namespace brisvane {
namespace {

// One UTF-16 unit, escaped unless it is printable ASCII; a char16_t, so that its escape always fits.
void AppendUnit(std::string& out, char16_t unit)
{
    switch (unit) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    default: break;
    }
    if (unit >= 0x20 && unit < 0x7F) {
        out += static_cast<char>(unit);
        return;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
    out += escape;
}

void AppendCodePoint(std::string& out, uint32_t point)
{
    if (point < 0x10000) {
        AppendUnit(out, static_cast<char16_t>(point));
    } else {
        // A code point above U+FFFF goes out as a surrogate pair. For U+1F600, point - 0x10000 is
        // 0xF600, so the high half is 0xD800 + 0x3D = 0xD83D and the low half is 0xDC00 + 0x200 =
        // 0xDE00.
        AppendUnit(out, static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
        AppendUnit(out, static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    }
}

std::string Number(int64_t value)
{
    return std::to_string(value);
}

} // namespace

namespace {

bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

constexpr uint32_t Replacement = 0xFFFD;

// A PE name as a JSON string, each half of a surrogate pair without its other half as U+FFFD;
// `exact` says whether there was none.
std::string JsonStringOfUtf16(const std::u16string& text, bool& exact)
{
    exact = true;
    std::string out = "\"";
    for (size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        // A high half followed at once by a low half is a well-formed pair and is kept as two
        // escapes; ++at steps past the low half so it is not read again as a lone unit.
        if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            AppendUnit(out, unit);
            AppendUnit(out, text[++at]);
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // Reached by a high half at the end of the text or before a unit that is not a low
            // half, and by a low half with no high half before it.
            AppendUnit(out, Replacement);
            exact = false;
        } else {
            AppendUnit(out, unit);
        }
    }
    return out + "\"";
}

// An NE name as a JSON string, each byte that is not part of valid UTF-8 as U+FFFD.
std::string JsonStringOfBytes(const std::string& bytes, bool& exact)
{
    exact = true;
    std::string out = "\"";
    for (size_t at = 0; at < bytes.size();) {
        uint32_t point = 0;
        // Utf8Sequence gives the length of a valid sequence at `at` with its code point, or 0 when
        // none starts there. On 0 only that one byte is replaced and skipped, so a valid sequence
        // starting at the next byte is still read.
        const size_t length = Utf8Sequence(bytes, at, point);
        if (length == 0) {
            AppendUnit(out, Replacement);
            exact = false;
            ++at;
        } else {
            AppendCodePoint(out, point);
            at += length;
        }
    }
    return out + "\"";
}

// The stored units, bytes or UTF-16 code units, as an array of numbers.
template <typename Units>
std::string UnitsJson(const Units& units)
{
    using Unit = std::make_unsigned_t<typename Units::value_type>;
    // Each unit is cast to its unsigned type, so a byte 0xE9 held in a signed char prints as 233,
    // not -23.
    std::string out = "[";
    for (size_t i = 0; i < units.size(); ++i)
        out += (i ? ", " : "") + std::to_string(static_cast<Unit>(units[i]));
    return out + "]";
}

} // namespace

std::string NameJson(const ResourceName& name)
{
    const std::string member = "\"name\": ";
    // The cases are tried in order: unreadable, then a numeric id, then bytes, then UTF-16. A name
    // with any bytes never looks at its UTF-16 text.
    if (name.unreadable)
        return member + "null";
    if (name.id)
        return member + Number(*name.id);
    bool exact = true;
    if (!name.bytes.empty()) {
        const std::string text = JsonStringOfBytes(name.bytes, exact);
        // The stored bytes are added only when some byte was replaced; an exact name is the string
        // alone.
        return member + text + (exact ? "" : ", \"nameBytes\": " + UnitsJson(name.bytes));
    }
    const std::string text = JsonStringOfUtf16(name.utf16, exact);
    return member + text + (exact ? "" : ", \"nameUtf16\": " + UnitsJson(name.utf16));
}

std::string GroupImageJson(const IconGroup& group, const GroupImage& image)
{
    std::string out = "{\"id\": " + Number(image.id);
    // DescribeImage reads the block itself; when it gives nothing, the values come from the
    // group's directory entry instead.
    const auto info = DescribeImage(group, image);
    if (info) {
        out += ", \"width\": " + Number(info->width) + ", \"height\": " + Number(info->height) +
               ", \"bits\": " + Number(info->bitCount) + ", \"format\": \"" + (info->isPng ? "png" : "bmp") + "\"";
    } else {
        // Not an image the program reads: what the directory entry says, a width or height of 0
        // meaning 256.
        const int width = image.entry[0] ? image.entry[0] : 256;
        const int height = image.entry[1] ? image.entry[1] : 256;
        // The bit count is entry bytes 6 and 7 read little-endian: 0x20 and 0x00 give 32.
        out += ", \"width\": " + Number(width) + ", \"height\": " + Number(height) +
               ", \"bits\": " + Number(image.entry[6] | image.entry[7] << 8) + ", \"format\": null";
    }
    out += ", \"size\": ";
    // An image with no block gets "size": null.
    out += image.block ? Number(static_cast<int64_t>(image.block->StoredSize())) : "null";
    return out + "}";
}

namespace {

// "images": [...], or null with the error of a refused group.
std::string ImagesJson(const IconGroup& group)
{
    // A refused group lists no images, and the text from GroupRefusal becomes its "error" member.
    if (group.refusedCount)
        return "\"images\": null, \"error\": \"" + GroupRefusal(group) + "\"";
    std::string out = "\"images\": [";
    for (size_t i = 0; i < group.images.size(); ++i)
        out += (i ? ", " : "") + GroupImageJson(group, group.images[i]);
    return out + "]";
}

} // namespace

std::string GroupJson(int index, const std::optional<IconGroup>& group)
{
    std::string out = "{\"index\": " + Number(index) + ", ";
    // A group that cannot be read still carries every member, each set to null, so readers find
    // the same keys.
    if (!group)
        return out + "\"name\": null, \"language\": null, \"images\": null}";
    out += NameJson(group->name);
    out += ", \"language\": " + Number(group->language);
    return out + ", " + ImagesJson(*group) + "}";
}

std::string GroupJson(int index, const std::optional<IconGroup>& group, const std::vector<LanguageGroup>& languages)
{
    std::string out = GroupJson(index, group);
    // pop_back drops the closing brace of the one-group object, so the "languages" array joins
    // that same object; the final "]}" closes it again.
    out.pop_back();
    out += ", \"languages\": [";
    for (size_t i = 0; i < languages.size(); ++i) {
        out += (i ? ", " : "") + std::string("{\"language\": ") + Number(languages[i].first) + ", ";
        // A language whose data cannot be read gets "images": null with no "error".
        out += languages[i].second ? ImagesJson(*languages[i].second) : "\"images\": null";
        out += "}";
    }
    return out + "]}";
}

} // namespace brisvane
