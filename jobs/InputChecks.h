#pragma once
// What refuses a file named as a command's input before any icon is read, in the words
// brisvane-cli prints and the window shows alike.
#include <optional>
#include <string>

#include "containers/IconIndex.h"

namespace brisvane {

// Throws EFOpenError unless `path` exists and can be opened for reading as a file.
void RequireReadableFile(const std::string& path);

// Why a file of `kind` holds no icons to read: nothing for executables, libraries and icon files.
std::optional<std::string> KindRefusal(FileKind kind);

} // namespace brisvane
