// Names from outside as a person's lines show them: control characters and bytes that are no
// UTF-8 escaped as ls -b does, everything else as it is.
#include <gtest/gtest.h>

#include "support/PrintableText.h"

namespace brisvane {
namespace {

// Valid multibyte text passes unchanged. Control characters, C1 controls included, and bytes
// outside valid UTF-8 become escapes. Those with one of C's letter escapes use it; the rest use
// three octal digits, NUL included. Invalid sequences are escaped byte by byte, and the next valid
// character stays as it is. A backslash is doubled, so every escape can be told apart from text.
TEST(PrintableText, EscapesWhatATerminalWouldObeyOrCannotShow)
{
    const struct {
        // The case name labels a failure.
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "lib.dll", "lib.dll"},
        {"spaces and quotes", "a b 'c' \"d\"", "a b 'c' \"d\""},
        {"Chinese", "\xe5\x9b\xbe\xe6\xa0\x87.dll", "\xe5\x9b\xbe\xe6\xa0\x87.dll"},
        {"four-byte sequence", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"the last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"C's own escapes", "\a\b\t\n\v\f\r", "\\a\\b\\t\\n\\v\\f\\r"},
        {"a colour command", "A\nB\x1b[31mF", "A\\nB\\033[31mF"},
        {"NUL", std::string("a\0b", 3), "a\\000b"},
        {"other C0 and DEL", "\x01\x1f\x7f", "\\001\\037\\177"},
        {"C1 control (CSI)", "\xc2\x9b" "2J", "\\302\\2332J"},
        {"first printable above C1", "\xc2\xa0", "\xc2\xa0"},
        {"backslash", "a\\n", "a\\\\n"},
        {"stray byte", "\xff.dll", "\\377.dll"},
        {"GBK, not UTF-8", "\xd6\xd0\xce\xc4", "\\326\\320\\316\\304"},
        {"cut short", "\xe5\x9b", "\\345\\233"},
        {"cut short before a letter", "\xe5\x9b" "a", "\\345\\233a"},
        {"overlong slash", "\xc0\xaf", "\\300\\257"},
        {"surrogate", "\xed\xa0\x80", "\\355\\240\\200"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\\364\\220\\200\\200"},
        {"empty", "", ""},
    };
    // Each result is compared whole against the expected text, and the case name is streamed with
    // it.
    for (const auto& c : cases)
        EXPECT_EQ(Printable(c.text), c.shown) << c.name;
}

} // namespace
} // namespace brisvane
