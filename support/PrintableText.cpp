/*
 * Walks the text one valid UTF-8 sequence at a time and copies printable characters as they are.
 * Controls and stray bytes are escaped one byte at a time, with a C letter for bytes 7 to 13 and
 * three octal digits for the rest.
 */
#include "PrintableText.h"

#include "Utf8.h"

namespace brisvane {
namespace {

void AppendOctal(std::string& out, unsigned char byte)
{
    out += '\\';
    // The top two bits, then two groups of three: ESC (27) gives 0, 3, 3, so \033.
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

void AppendEscaped(std::string& out, unsigned char byte)
{
    constexpr char letters[] = "abtnvfr"; // bytes 7 to 13
    if (byte >= 7 && byte <= 13) {
        out += '\\';
        out += letters[byte - 7];
    } else {
        AppendOctal(out, byte);
    }
}

bool IsControl(uint32_t point)
{
    return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}

} // namespace

std::string Printable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        uint32_t point = 0;
        const size_t length = Utf8Sequence(text, at, point);
        // A length of 0 means there is no valid sequence here, so only one byte is escaped and
        // decoding starts again at the next byte.
        if (length == 0 || IsControl(point)) {
            // A C1 control is two bytes of UTF-8: each shown, as a stray byte is.
            for (size_t i = 0; i < (length == 0 ? 1 : length); ++i)
                AppendEscaped(out, static_cast<unsigned char>(text[at + i]));
            at += length == 0 ? 1 : length;
            continue;
        }
        // A backslash is doubled, so an escape made above can never be confused with one already
        // in the text.
        if (point == '\\')
            out += '\\';
        out.append(text, at, length);
        at += length;
    }
    return out;
}

} // namespace brisvane
