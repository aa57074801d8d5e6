#pragma once
// What --help and --version print.
#include <string>

#include "OptionTable.h"

namespace brisvane::cli {

std::string HelpText();
// The command's part of it: its usage, the paragraphs about it, its options.
std::string HelpText(const CommandSpec& command);
std::string VersionLine();

} // namespace brisvane::cli
