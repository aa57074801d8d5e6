#pragma once
// How the window's path fields show a path. Plain C++: paths are bytes, normally UTF-8.
#include <functional>
#include <string>

#include "support/OutputNames.h"

namespace brisvane::app {

// Without the leading and trailing bytes below 33 (blanks and control characters).
std::string TrimControlCharacters(const std::string& text);

using brisvane::LowerCaseLetters; // A to Z only, from the core

// The lower-cased path when it names the same existing file or folder as `path` (same device and
// inode), else `path` as it is: on a case-sensitive file system the field must still name what
// the program uses.
std::string LowerCasedWhereSame(const std::string& path);

} // namespace brisvane::app

namespace brisvane::app {

// A folder path shortened until `fits` accepts it: the folders after the root give way from the
// left, one at a time, to a single "..." (/.../tools/icons); then the root goes as well
// (.../icons); at last only the folder's own name is left. The root itself stays "/".
std::string ShortenedFolderName(const std::string& folder, const std::function<bool(const std::string&)>& fits);

} // namespace brisvane::app
