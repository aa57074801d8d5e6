/*
 * Decodes UTF-8 strictly, one sequence at a time, and encodes code points back into it. The UTF-16
 * conversions build on these, joining surrogate pairs and splitting code points above U+FFFF.
 * Invalid UTF-8 makes the whole UTF-16 result empty, while bad UTF-16 is only patched with U+FFFD.
 */
#include "Utf8.h"

namespace brisvane {

size_t Utf8Sequence(const std::string& bytes, size_t at, uint32_t& point)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byte(at);
    size_t length = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // The whole sequence must fit before its continuation bytes are read, so a truncated tail
    // gives 0.
    if (bytes.size() - at < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        point = point << 6 | (byte(at + i) & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. F4 90 80 80
    // decodes to 0x110000 and is too large.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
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

std::optional<std::u16string> Utf16OfUtf8(const std::string& text)
{
    std::u16string out;
    for (size_t at = 0; at < text.size();) {
        uint32_t point = 0;
        const size_t length = Utf8Sequence(text, at, point);
        if (length == 0)
            return std::nullopt;
        if (point < 0x10000) {
            out += static_cast<char16_t>(point);
        } else {
            // U+1F600 becomes 0xF600 after 0x10000 is taken off, giving the high half 0xD83D and
            // the low half 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
        at += length;
    }
    return out;
}

std::string Utf8OfUtf16(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t point = text[i];
        // Only a high surrogate followed directly by a low one is joined into one code point; the
        // ++i then steps past the low half.
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (point >= 0xD800 && point <= 0xDFFF) {
            point = 0xFFFD;
        }
        AppendUtf8(out, point);
    }
    return out;
}

} // namespace brisvane
