#pragma once
// The groups of one file that --group and --lang take, and what is said about those left out.
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "containers/IconSource.h"

namespace brisvane::cli {

// Every index of the file without a choice. With one: the matching groups stored in the
// language, after a line on stderr for each matching group without it; nothing, after saying
// why, when the choice takes no group at all (exit status 1).
std::optional<std::vector<int>> SelectGroups(IconSource& source, const std::string& file, const CommandLine& line);

} // namespace brisvane::cli
