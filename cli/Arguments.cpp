#include "Arguments.h"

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
        UsageError(command + " needs a" + (inputName == "ICO" ? "n " : " ") + inputName);
        return std::nullopt;
    }
    return parsed;
}

} // namespace brisvane::cli
