#pragma once
// How the window's path fields show a path. Plain C++: paths are bytes, normally UTF-8.
#include <string>

namespace brisvane::app {

// Without the leading and trailing bytes below 33 (blanks and control characters).
std::string TrimControlCharacters(const std::string& text);

// A to Z become a to z; every other byte stays, so UTF-8 sequences pass unchanged.
std::string LowerCaseLetters(const std::string& text);

// The lower-cased path when it names the same existing file or folder as `path` (same device and
// inode), else `path` as it is: on a case-sensitive file system the field must still name what
// the program uses.
std::string LowerCasedWhereSame(const std::string& path);

} // namespace brisvane::app
