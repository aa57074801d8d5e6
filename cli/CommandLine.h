#pragma once
// The one parser of brisvane-cli's words, driven by the option table.
#include <optional>
#include <string>
#include <vector>

#include "OptionTable.h"
#include "jobs/GroupChoice.h"
#include "jobs/GroupExport.h"
#include "jobs/Pack.h"

namespace brisvane::cli {

// A command and its options, read and checked: what a command runs with.
struct CommandLine {
    Command command = Command::Extract;
    std::vector<std::string> operands; // as many as the command names
    std::string output;                // -o; empty when not given
    bool verbose = false;
    bool keepGoing = false;
    bool json = false;
    bool cursors = false;  // --cursors: the cursor groups instead of the icon groups
    bool animated = false; // --animated: the animated cursors and icons instead
    std::optional<ExportOptions> exportAs; // --original, or --png with --size
    int thumbnailSize = 128;               // -s
    GroupChoice groups;                    // --group and --lang; by default every group, first language

    bool ChoosesGroups() const { return groups.by != GroupChoice::By::All || groups.language; }
    bool anyName = false;                  // --any-name: every file read by content
    bool keepFolders = false;              // --keep-folders: outputs in OUT/<the input's folder>
    PackOptions pack;                      // --sizes, --png-from, --hotspot; the type follows OUT
    std::string iconTheme;                 // --icon-theme: the theme's folder; empty when not given
    std::string themeName;                 // --name: the icon's name there; empty: the input's BASE
};

struct ParsedWords {
    enum class Ask { Run, Help, Version, UsageError } ask = Ask::Run;
    CommandLine line;         // for Run
    const CommandSpec* helpAbout = nullptr; // for Help: the command asked about, or every command
    std::string usageError;   // for UsageError: the message, without the hint to --help
};

// `words` are the program's arguments, the command first.
ParsedWords ParseWords(const std::vector<std::string>& words);

// A decimal number from 1 to `maximum`, digits only; nothing otherwise.
std::optional<int> ParseCount(const std::string& text, int maximum);

} // namespace brisvane::cli
