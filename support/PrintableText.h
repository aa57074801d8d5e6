#pragma once
// Text from outside (a file name, a resource name, a word typed) as a line for a person: a name
// may hold a line break, which would split one record into two, or an escape sequence, which the
// terminal would obey. Shown the way `ls -b` shows them, so every byte can still be told.
#include <string>

namespace brisvane {

// `text` with each control character (C0, DEL and the C1 range U+0080 to U+009F) and each byte
// that is not part of valid UTF-8 escaped: \a \b \t \n \v \f \r as in C, every other one as a
// backslash and three octal digits (ESC is \033, a stray 0xFF \377), a backslash doubled.
// Everything else, spaces and Chinese names too, is kept as it is.
std::string Printable(const std::string& text);

} // namespace brisvane
