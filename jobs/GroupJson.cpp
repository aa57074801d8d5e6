#include "GroupJson.h"

#include <cstdio>

#include "images/IconBlockDecoder.h"
#include "support/Utf8.h"

namespace brisvane {
namespace {

void AppendUnit(std::string& out, uint32_t unit)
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
        AppendUnit(out, point);
    } else {
        AppendUnit(out, 0xD800 + ((point - 0x10000) >> 10));
        AppendUnit(out, 0xDC00 + ((point - 0x10000) & 0x3FF));
    }
}

std::string Number(int64_t value)
{
    return std::to_string(value);
}

} // namespace

std::string JsonStringOfUtf16(const std::u16string& text)
{
    std::string out = "\"";
    for (const char16_t unit : text)
        AppendUnit(out, unit);
    return out + "\"";
}

std::string JsonStringOfBytes(const std::string& bytes)
{
    std::string out = "\"";
    for (size_t at = 0; at < bytes.size();) {
        uint32_t point = 0;
        const size_t length = Utf8Sequence(bytes, at, point);
        if (length == 0) {
            AppendUnit(out, 0xDC00 + static_cast<uint8_t>(bytes[at]));
            ++at;
        } else {
            AppendCodePoint(out, point);
            at += length;
        }
    }
    return out + "\"";
}

std::string GroupImageJson(const IconGroup& group, const GroupImage& image)
{
    std::string out = "{\"id\": " + Number(image.id);
    const auto info = DescribeImage(group, image);
    if (info) {
        out += ", \"width\": " + Number(info->width) + ", \"height\": " + Number(info->height) +
               ", \"bits\": " + Number(info->bitCount) + ", \"format\": \"" + (info->isPng ? "png" : "bmp") + "\"";
    } else {
        // Not an image the program reads: what the directory entry says, a width or height of 0
        // meaning 256.
        const int width = image.entry[0] ? image.entry[0] : 256;
        const int height = image.entry[1] ? image.entry[1] : 256;
        out += ", \"width\": " + Number(width) + ", \"height\": " + Number(height) +
               ", \"bits\": " + Number(image.entry[6] | image.entry[7] << 8) + ", \"format\": null";
    }
    out += ", \"size\": ";
    out += image.block ? Number(static_cast<int64_t>(image.block->StoredSize())) : "null";
    return out + "}";
}

std::string ResourceNameJson(const ResourceName& name)
{
    if (name.unreadable)
        return "null";
    if (name.id)
        return Number(*name.id);
    if (!name.bytes.empty())
        return JsonStringOfBytes(name.bytes);
    return JsonStringOfUtf16(name.utf16);
}

namespace {

// "images": [...], or null with the error of a refused group.
std::string ImagesJson(const IconGroup& group)
{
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
    std::string out = "{\"index\": " + Number(index) + ", \"name\": ";
    if (!group)
        return out + "null, \"language\": null, \"images\": null}";
    out += ResourceNameJson(group->name);
    out += ", \"language\": " + Number(group->language);
    return out + ", " + ImagesJson(*group) + "}";
}

std::string GroupJson(int index, const std::optional<IconGroup>& group, const std::vector<LanguageGroup>& languages)
{
    std::string out = GroupJson(index, group);
    out.pop_back();
    out += ", \"languages\": [";
    for (size_t i = 0; i < languages.size(); ++i) {
        out += (i ? ", " : "") + std::string("{\"language\": ") + Number(languages[i].first) + ", ";
        out += languages[i].second ? ImagesJson(*languages[i].second) : "\"images\": null";
        out += "}";
    }
    return out + "]}";
}

} // namespace brisvane
