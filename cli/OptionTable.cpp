/*
 * Holds the tables of commands and options that the parser, --help and usage errors read.
 * CommandTable gives each command its name, its operand names and its checks. OptionTable builds
 * each option row through Row's chained setters, which convert to OptionSpec. A CommandSet bitmask
 * built with Takes says which commands accept an option. Both tables are function-local statics,
 * built on first use and then kept, so the pointers and references that the lookups return stay
 * valid. The lookups scan the tables in order.
 */
#include "OptionTable.h"

#include "images/FullColorDecoder.h"
#include "jobs/GroupChoice.h"
#include "images/IconFileWriter.h"
#include "jobs/PackChoices.h"

namespace brisvane::cli {

namespace {

// Thumbnail and Pack are not among these five, so rows that apply to them add them by name.
constexpr CommandSet AllJobs = Takes(Command::Extract) | Takes(Command::ExtractTree) | Takes(Command::Convert) |
                               Takes(Command::ConvertTree) | Takes(Command::List);
// Extracts covers both extraction commands; rows for extract-only features such as --icon-theme
// use Takes(Command::Extract) alone.
constexpr CommandSet Extracts = Takes(Command::Extract, Command::ExtractTree);
// The commands that take one file's groups, and so a choice among them.
constexpr CommandSet Choosers = Takes(Command::Extract, Command::List) | Takes(Command::Thumbnail);

// An icon theme's file name: one name, no folder.
std::optional<std::string> IconNameProblem(const std::string& name)
{
    // An empty name is rejected before the other checks.
    if (name.empty())
        return std::string("the icon name is empty");
    // Any '/' is rejected, and so are "." and "..". For example, "apps/x" gives "--name takes a
    // plain file name, not apps/x".
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return "--name takes a plain file name, not " + name;
    return std::nullopt;
}

} // namespace

const std::vector<CommandSpec>& CommandTable()
{
    // Each name is unique, so FindCommand's first match by name is the only match.
    static const std::vector<CommandSpec> commands{
        {Command::Extract, "extract", {"FILE"}, Checks::Job, true},
        {Command::ExtractTree, "extract-tree", {"DIR"}, Checks::Job},
        {Command::Convert, "convert", {"ICO"}, Checks::Job},
        {Command::ConvertTree, "convert-tree", {"DIR"}, Checks::Job},
        {Command::List, "list", {"FILE"}, Checks::Job, true},
        {Command::Thumbnail, "thumbnail", {"INPUT", "OUTPUT"}, Checks::Thumbnailer},
        {Command::Pack, "pack", {"OUT", "IMAGE"}, Checks::Job, true},
    };
    return commands;
}

namespace {

// One row of the option table, written as what sets it apart.
struct Row {
    // By default a row excludes and needs only its own option; OutputChoice replaces both.
    Row(Option option, const char* shortName, const char* longName, CommandSet takenBy)
    {
        row.option = row.excludes = row.needs = option;
        row.shortName = shortName;
        row.longName = longName;
        row.takenBy = takenBy;
    }
    Row& Help(const char* text)
    {
        row.help = text;
        return *this;
    }
    // For a path, badValue holds the message used when the path is empty.
    Row& PathValue(const char* name, const char* empty)
    {
        row.value = Value::Path;
        row.valueName = name;
        row.badValue = empty;
        return *this;
    }
    // For a count, badValue is a message whose text, as passed in the table, ends in "from 1 to ".
    Row& CountValue(const char* name, int maximum, const char* outOfRange)
    {
        row.value = Value::Count;
        row.valueName = name;
        row.maximum = maximum;
        row.badValue = outOfRange;
        return *this;
    }
    // The check returns a problem message, or nullopt when the text is acceptable, as
    // IconNameProblem does.
    Row& TextValue(const char* name, std::optional<std::string> (*check)(const std::string&))
    {
        row.value = Value::Text;
        row.valueName = name;
        row.problem = check;
        return *this;
    }
    Row& ShortJoined()
    {
        row.shortJoined = true;
        return *this;
    }
    // In the table, --original and --png each exclude the other and need themselves. --size
    // excludes itself and needs --png, while --json keeps the default of itself for both.
    Row& OutputChoice(Option excludes, Option needs)
    {
        row.outputChoice = true;
        row.excludes = excludes;
        row.needs = needs;
        return *this;
    }
    // This conversion lets the braced list of Rows initialise the vector of OptionSpec directly.
    operator OptionSpec() const { return row; }

    // The row is value-initialised, so fields that no setter touches stay zero or null; for
    // example, shortName is null for options without one.
    OptionSpec row{};
};

} // namespace

// In the order --help lists them and usage errors name them.
const std::vector<OptionSpec>& OptionTable()
{
    using O = Option;
    // Two rows spell --size: Side for the extraction commands and ThumbnailSize for thumbnail.
    // Their takenBy sets do not overlap, so the command decides which row applies. Help and
    // Version have an empty takenBy set.
    static const std::vector<OptionSpec> options{
        Row(O::Output, "-o", "--output", AllJobs & ~Takes(Command::List))
            .PathValue("path", "the output path is empty")
            .ShortJoined()
            .Help("the output folder (it must exist), or convert's bitmap"),
        Row(O::Verbose, "-v", "--verbose",
            Extracts | Takes(Command::ConvertTree) | Takes(Command::List) | Takes(Command::Thumbnail) |
                Takes(Command::Pack))
            .Help("list every file written, and every folder not entered; report every\n"
                  "                         group of a file, not only the first 20"),
        Row(O::KeepGoing, nullptr, "--keep-going", Takes(Command::ConvertTree)),
        Row(O::Original, nullptr, "--original", Extracts).OutputChoice(O::Png, O::Original),
        Row(O::Png, nullptr, "--png", Extracts).OutputChoice(O::Original, O::Png),
        Row(O::Side, nullptr, "--size", Extracts)
            .CountValue("side", MaxFullColorSide, "--size takes a side from 1 to ")
            .OutputChoice(O::Side, O::Png),
        Row(O::AllImages, nullptr, "--all-images", Extracts),
        Row(O::IconTheme, nullptr, "--icon-theme", Takes(Command::Extract))
            .PathValue("dir", "the icon theme folder is empty"),
        Row(O::ThemeName, nullptr, "--name", Takes(Command::Extract))
            .TextValue("name", IconNameProblem),
        Row(O::Json, nullptr, "--json", Takes(Command::List)).OutputChoice(O::Json, O::Json),
        Row(O::Cursors, nullptr, "--cursors", Extracts | Takes(Command::List))
            .Help("the cursor groups instead of the icon groups, as BASE$N.cur with\n"
                  "                         --original (each image's hotspot kept) or as PNG with --png;\n"
                  "                         list takes it with --json"),
        Row(O::Animated, nullptr, "--animated", Extracts | Takes(Command::List))
            .Help("the animated cursors and icons instead: as stored, BASE$N.ani, with\n"
                  "                         --original, or the frame shown first with --png"),
        Row(O::Group, nullptr, "--group", Choosers)
            .TextValue("group", GroupTextProblem)
            .Help("take this icon group only: a name (MAINICON), an id (100), or #N,\n"
                  "                         the N-th group from 1, written as BASE$(N-1)"),
        Row(O::Language, nullptr, "--lang", Choosers)
            .TextValue("id", LanguageTextProblem)
            .Help("take each group in this language (1033 or 0x409); a group without\n"
                  "                         it is skipped; default: its first stored language"),
        Row(O::ThumbnailSize, "-s", "--size", Takes(Command::Thumbnail))
            .CountValue("size", 65535, "the thumbnail size is a whole number from 1 to "),
        Row(O::AnyName, nullptr, "--any-name", Takes(Command::ExtractTree)),
        Row(O::KeepFolders, nullptr, "--keep-folders", Takes(Command::ExtractTree, Command::ConvertTree)),
        Row(O::Sizes, nullptr, "--sizes", Takes(Command::Pack)).TextValue("size list", SizeListProblem),
        Row(O::PngFrom, nullptr, "--png-from", Takes(Command::Pack))
            .CountValue("side", MaxIconSide, "--png-from takes a side from 1 to "),
        Row(O::Hotspot, nullptr, "--hotspot", Takes(Command::Pack)).TextValue("point", HotspotTextProblem),
        Row(O::EndOfOptions, nullptr, "--", AllJobs | Takes(Command::Thumbnail) | Takes(Command::Pack))
            .Help("ends the options: what follows is the input"),
        Row(O::Help, "-h", "--help", 0).Help("show this help"),
        Row(O::Version, nullptr, "--version", 0).Help("show the version"),
    };
    return options;
}

// Returns null for an unknown name; the pointer refers into the static table.
const CommandSpec* FindCommand(const std::string& name)
{
    for (const CommandSpec& row : CommandTable())
        if (name == row.name)
            return &row;
    return nullptr;
}

// When no row matches, the first row is returned rather than failing.
const OptionSpec& RowOf(Option option)
{
    for (const OptionSpec& row : OptionTable())
        if (row.option == option)
            return row;
    return OptionTable().front(); // every option has its row
}

// A null command takes nothing, and a row with an empty takenBy set, such as --help, is taken by
// no command.
bool TakenBy(const OptionSpec& row, const CommandSpec* command)
{
    return command && (row.takenBy & Takes(command->command));
}

// The long name is preferred; the short name is used only when a row has no long name.
std::string Spelling(const OptionSpec& row)
{
    return row.longName ? row.longName : row.shortName;
}

} // namespace brisvane::cli
