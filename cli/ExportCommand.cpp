// The full-quality exports (extract --original / --png [--size N], the same for extract-tree) and
// list --json. They share the plain commands' arguments, messages and exit statuses.
#include <iostream>

#include "Arguments.h"
#include "Commands.h"
#include "images/FullColorDecoder.h"
#include "jobs/GroupExport.h"
#include "jobs/GroupJson.h"
#include "support/OutputNames.h"

namespace brisvane::cli {

const char* const ExportUsage =
    "\n"
    "Full-quality exports:\n"
    "  extract FILE --original [-o DIR], extract-tree DIR --original [-o DIR]\n"
    "                         save each icon group whole as DIR/BASE$i.ico: every image\n"
    "                         as stored (PNG images too), in group order\n"
    "  extract FILE --png [--size N] [-o DIR], extract-tree DIR --png [--size N] [-o DIR]\n"
    "                         save each group as DIR/BASE$i.png (RGBA, 8 bits a channel):\n"
    "                         its largest image, or N x N (1 to 1024) from the image\n"
    "                         closest above it\n"
    "  list FILE --json       describe every group as JSON: name, language, images\n";

namespace {

// What SplitExportArguments takes out of the arguments: the three switches, the side given by
// --size when present, and every other argument in its order, for ParseJobArguments, Extract or
// ExtractTree to read as if no export option had been there.
struct ExportArguments {
    bool original = false;
    bool png = false;
    bool json = false;
    std::optional<int> side;
    std::vector<std::string> rest; // what the plain command's parser reads
};

// Matches --size in both of its spellings: as a word of its own, whose side is the next argument,
// and as --size=N in one word.
bool IsExportOption(const std::string& arg)
{
    return arg == "--original" || arg == "--png" || arg == "--json" || arg == "--size" ||
           arg.rfind("--size=", 0) == 0;
}

std::optional<int> ParseSide(const std::string& text)
{
    // A text that ParseCount refuses comes back empty, and the caller reports it as a usage error
    // naming the range from 1 to MaxFullColorSide.
    return ParseCount(text, MaxFullColorSide);
}

// Takes the export options out of `args`; nothing after a usage error. Arguments after "--" and
// the path after -o are left alone.
std::optional<ExportArguments> SplitExportArguments(const std::vector<std::string>& args)
{
    ExportArguments parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Once "--" is seen, every later argument passes through untouched. The word after -o or
        // --output is copied along with it, so an output path such as "--json" is never taken for
        // an option: "a.exe --png -o --json" sets png and leaves "a.exe -o --json" in rest.
        if (optionsEnded || !IsExportOption(arg)) {
            optionsEnded = optionsEnded || arg == "--";
            parsed.rest.push_back(arg);
            if (!optionsEnded && (arg == "-o" || arg == "--output") && i + 1 < args.size())
                parsed.rest.push_back(args[++i]);
            continue;
        }
        if (arg == "--original") {
            parsed.original = true;
        } else if (arg == "--png") {
            parsed.png = true;
        } else if (arg == "--json") {
            parsed.json = true;
        } else {
            std::string value;
            if (arg == "--size") {
                if (++i == args.size()) {
                    UsageError("option --size needs a side");
                    return std::nullopt;
                }
                value = args[i];
            } else {
                // The text after the seven characters of "--size=", so "--size=48" gives 48.
                value = arg.substr(7);
            }
            parsed.side = ParseSide(value);
            if (!parsed.side) {
                UsageError("--size takes a side from 1 to " + std::to_string(MaxFullColorSide) + ", not " + value);
                return std::nullopt;
            }
        }
    }
    return parsed;
}

// Decides whether the export path handles the arguments at all. It makes the same scan as
// SplitExportArguments, stopping at "--" and stepping over the word after -o, but only asks
// whether any export option is there.
bool HasExportOption(const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "-o" || args[i] == "--output")
            ++i;
        else if (IsExportOption(args[i]))
            return true;
    }
    return false;
}

std::optional<ExportOptions> ExtractOptions(const std::string& command, const ExportArguments& parsed)
{
    // The combinations refused here follow the help: --json belongs to list, --original and --png
    // each pick one kind, and --size only sizes a PNG.
    if (parsed.json) {
        UsageError("--json is an option of list, not of " + command);
        return std::nullopt;
    }
    if (parsed.original && parsed.png) {
        UsageError("--original and --png do not go together");
        return std::nullopt;
    }
    if (parsed.side && !parsed.png) {
        UsageError("--size goes with --png");
        return std::nullopt;
    }
    ExportOptions options;
    // Without --png the kind is Original, and the side stays 0 when --size was not given.
    options.kind = parsed.png ? ExportKind::Png : ExportKind::Original;
    options.side = parsed.side.value_or(0);
    return options;
}

int ListJson(const ExportArguments& parsed)
{
    // ListJson serves only --json, so any extract option here is a usage error; the allowed
    // options also shut out -o for list.
    if (parsed.original || parsed.png || parsed.side)
        return UsageError("list takes --json only");
    AllowedOptions allowed;
    allowed.output = false;
    const auto job = ParseJobArguments("list", "FILE", parsed.rest, allowed);
    if (!job)
        return ExitUsage;
    const std::string& file = job->input;
    RequireReadableFile(file);
    IconSource source;
    const int count = source.Count(file);
    // Prints a JSON array with each group on its own line after one space, a comma ending every
    // line but the last, and the closing bracket on a line of its own; a file without groups
    // prints "[]".
    std::cout << '[';
    for (int index = 0; index < count; ++index)
        std::cout << (index ? ",\n " : "\n ") << GroupJson(index, source.Group(file, index));
    std::cout << (count ? "\n]\n" : "]\n");
    return ExitOk;
}

} // namespace

std::optional<int> Export(const std::string& command, const std::vector<std::string>& args)
{
    // Returns nothing, rather than a status, when no export option appears before "--".
    if (!HasExportOption(args))
        return std::nullopt;
    const auto parsed = SplitExportArguments(args);
    if (!parsed)
        return ExitUsage;
    if (command == "list")
        return ListJson(*parsed);
    // Only list, extract and extract-tree accept these options, and list was handled above, so any
    // other command is a usage error.
    if (command != "extract" && command != "extract-tree")
        return UsageError(command + " takes none of --original, --png, --size, --json");
    const auto options = ExtractOptions(command, *parsed);
    if (!options)
        return ExitUsage;
    return command == "extract" ? Extract(parsed->rest, *options) : ExtractTree(parsed->rest, *options);
}

} // namespace brisvane::cli
