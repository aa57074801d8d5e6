#pragma once
// What --help and --version print.
#include <string>

namespace brisvane::cli {

std::string HelpText();
std::string VersionLine();

} // namespace brisvane::cli
