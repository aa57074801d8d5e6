#pragma once
// The commands of brisvane-cli and the options each takes: the one table that the parser, --help
// and shell completion read.
#include <optional>
#include <string>
#include <vector>

namespace brisvane::cli {

enum class Command { Extract, ExtractTree, Convert, ConvertTree, List, Thumbnail, Pack };

// A set of commands, one bit each.
using CommandSet = unsigned;
constexpr CommandSet Takes(Command command)
{
    return 1u << static_cast<unsigned>(command);
}
constexpr CommandSet Takes(Command a, Command b)
{
    return Takes(a) | Takes(b);
}

// How a command's words are checked. Thumbnail keeps the ways of the thumbnailer entry it serves:
// it names itself when it refuses an option ("thumbnail does not take -o", for a file manager's
// log without the command line), checks its two paths after all options, and knows no output
// choices.
enum class Checks { Job, Thumbnailer };

struct CommandSpec {
    Command command;
    const char* name;
    std::vector<const char*> operands; // as messages name them: "FILE", "DIR", "ICO"
    Checks checks;
    bool several = false; // takes one or more of its last operand
};

enum class Option { Output, Verbose, KeepGoing, Original, Png, Side, Json, Cursors, Animated, Group, Language, ThumbnailSize, AnyName, KeepFolders, AllImages, IconTheme, ThemeName, Sizes, PngFrom, Hotspot, EndOfOptions, Help, Version };

enum class Value {
    None,
    Path,  // the next word, whatever it looks like: it is never read as an option
    Count, // a whole number from 1 to `maximum`
    Text,  // the next word, checked by the row's `problem`
};

struct OptionSpec {
    Option option;
    const char* shortName; // "-o", or nullptr
    const char* longName;  // "--output", or nullptr
    Value value;
    const char* valueName;    // "option -o needs a path"; upper-cased in --help
    bool shortJoined;         // the value may follow the short name: "-oDIR"; a long name with a
                              // value always takes it after "=" too: "--output=DIR", "--size=N"
    int maximum;              // a Count's largest value
    const char* badValue;     // an empty Path; a Count out of range, before "MAX, not VALUE"
    CommandSet takenBy;       // none for -h, --help and --version, which stand before any command
    bool outputChoice;        // picks what extract writes: checked before the other options
    Option excludes, needs;   // the same option when there is none
    const char* help;         // its line in --help, or nullptr when a command's lines describe it
    std::optional<std::string> (*problem)(const std::string& value); // a Text's check: what is wrong, or nothing
};

const std::vector<CommandSpec>& CommandTable();
const std::vector<OptionSpec>& OptionTable();

// Nothing for a word that names no command.
const CommandSpec* FindCommand(const std::string& name);
const OptionSpec& RowOf(Option option);

bool TakenBy(const OptionSpec& row, const CommandSpec* command);
// "--output", or the short name when it has no long one.
std::string Spelling(const OptionSpec& row);

} // namespace brisvane::cli
