#pragma once
// The arguments every job takes: one input, an optional output (-o), and flags.
#include <optional>
#include <string>
#include <vector>

namespace brisvane::cli {

struct JobArguments {
    std::string input;
    std::string output; // empty when -o was not given
    bool keepGoing = false;
    bool verbose = false;
};

// The options a command takes besides "--".
struct AllowedOptions {
    bool output = true;     // -o, --output
    bool keepGoing = false; // --keep-going
    bool verbose = false;   // -v, --verbose
};

// A decimal number from 1 to `maximum`, digits only; nothing otherwise.
std::optional<int> ParseCount(const std::string& text, int maximum);

// Nothing after printing a usage error (the caller returns ExitUsage).
// `inputName` names the input in messages: FILE, DIR or ICO.
std::optional<JobArguments> ParseJobArguments(const std::string& command, const std::string& inputName,
                                              const std::vector<std::string>& args, AllowedOptions allowed = {});

} // namespace brisvane::cli
