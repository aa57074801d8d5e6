/*
 * Parses a job's words left to right into JobArguments, accepting each option only where
 * AllowedOptions opens it. Also parses counts from 1 to a maximum. Every refusal prints through
 * UsageError and returns nothing.
 */
#include "Arguments.h"

#include <string>

#include "Commands.h"

namespace brisvane::cli {

std::optional<JobArguments> ParseJobArguments(const std::string& command, const std::string& inputName,
                                              const std::vector<std::string>& args, AllowedOptions allowed)
{
    JobArguments parsed;
    bool haveInput = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-o" on its own takes the next word as its path; a missing or empty path is refused.
        if (!optionsEnded && allowed.output && (arg == "-o" || arg == "--output")) {
            if (++i == args.size()) {
                UsageError("option " + arg + " needs a path");
                return std::nullopt;
            }
            parsed.output = args[i];
            if (parsed.output.empty()) {
                UsageError("the output path is empty");
                return std::nullopt;
            }
        } else if (!optionsEnded && allowed.output && arg.rfind("-o", 0) == 0 && arg.size() > 2) {
            parsed.output = arg.substr(2);
        } else if (!optionsEnded && allowed.keepGoing && arg == "--keep-going") {
            parsed.keepGoing = true;
        } else if (!optionsEnded && allowed.verbose && (arg == "-v" || arg == "--verbose")) {
            parsed.verbose = true;
        } else if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            UsageError("unknown option " + arg);
            return std::nullopt;
        } else if (!haveInput) {
            parsed.input = arg;
            haveInput = true;
        } else {
            UsageError(command + " takes one " + inputName);
            return std::nullopt;
        }
    }
    if (!haveInput || parsed.input.empty()) {
        // The message reads "an ICO", but "a FILE" or "a DIR".
        UsageError(command + " needs a" + (inputName == "ICO" ? "n " : " ") + inputName);
        return std::nullopt;
    }
    return parsed;
}

std::optional<int> ParseCount(const std::string& text, int maximum)
{
    // At most 9 digits: below INT_MAX whatever they are.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // stol cannot throw here: at most 9 digits means at most 999999999. Leading zeros pass, so
    // "007" gives 7.
    const long value = std::stol(text);
    if (value < 1 || value > maximum)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace brisvane::cli
