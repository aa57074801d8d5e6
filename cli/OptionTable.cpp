#include "OptionTable.h"

#include "images/FullColorDecoder.h"

namespace brisvane::cli {

namespace {

constexpr CommandSet AllJobs = Takes(Command::Extract) | Takes(Command::ExtractTree) | Takes(Command::Convert) |
                               Takes(Command::ConvertTree) | Takes(Command::List);
constexpr CommandSet Extracts = Takes(Command::Extract, Command::ExtractTree);

} // namespace

const std::vector<CommandSpec>& CommandTable()
{
    static const std::vector<CommandSpec> commands{
        {Command::Extract, "extract", {"FILE"}, Checks::Job},
        {Command::ExtractTree, "extract-tree", {"DIR"}, Checks::Job},
        {Command::Convert, "convert", {"ICO"}, Checks::Job},
        {Command::ConvertTree, "convert-tree", {"DIR"}, Checks::Job},
        {Command::List, "list", {"FILE"}, Checks::Job},
        {Command::Thumbnail, "thumbnail", {"INPUT", "OUTPUT"}, Checks::Thumbnailer},
    };
    return commands;
}

namespace {

// One row of the option table, written as what sets it apart.
struct Row {
    Row(Option option, const char* shortName, const char* longName, CommandSet takenBy)
    {
        spec.option = spec.excludes = spec.needs = option;
        spec.shortName = shortName;
        spec.longName = longName;
        spec.takenBy = takenBy;
    }
    Row& Help(const char* text)
    {
        spec.help = text;
        return *this;
    }
    Row& PathValue(const char* name, const char* empty)
    {
        spec.value = Value::Path;
        spec.valueName = name;
        spec.badValue = empty;
        return *this;
    }
    Row& CountValue(const char* name, int maximum, const char* outOfRange)
    {
        spec.value = Value::Count;
        spec.valueName = name;
        spec.maximum = maximum;
        spec.badValue = outOfRange;
        return *this;
    }
    Row& Joined(bool toShortName, bool toLongName)
    {
        spec.shortJoined = toShortName;
        spec.longJoined = toLongName;
        return *this;
    }
    Row& OutputChoice(Option excludes, Option needs)
    {
        spec.outputChoice = true;
        spec.excludes = excludes;
        spec.needs = needs;
        return *this;
    }
    operator OptionSpec() const { return spec; }

    OptionSpec spec{};
};

} // namespace

// In the order --help lists them and usage errors name them.
const std::vector<OptionSpec>& OptionTable()
{
    using O = Option;
    static const std::vector<OptionSpec> options{
        Row(O::Output, "-o", "--output", AllJobs & ~Takes(Command::List))
            .PathValue("path", "the output path is empty")
            .Joined(true, false)
            .Help("the output folder (it must exist), or convert's bitmap"),
        Row(O::Verbose, "-v", "--verbose", Extracts | Takes(Command::ConvertTree))
            .Help("list every file written, and every folder not entered"),
        Row(O::KeepGoing, nullptr, "--keep-going", Takes(Command::ConvertTree)),
        Row(O::Original, nullptr, "--original", Extracts).OutputChoice(O::Png, O::Original),
        Row(O::Png, nullptr, "--png", Extracts).OutputChoice(O::Original, O::Png),
        Row(O::Side, nullptr, "--size", Extracts)
            .CountValue("side", MaxFullColorSide, "--size takes a side from 1 to ")
            .Joined(false, true)
            .OutputChoice(O::Side, O::Png),
        Row(O::Json, nullptr, "--json", Takes(Command::List)).OutputChoice(O::Json, O::Json),
        Row(O::ThumbnailSize, "-s", "--size", Takes(Command::Thumbnail))
            .CountValue("size", 65535, "the thumbnail size is a whole number from 1 to ")
            .Joined(false, true),
        Row(O::EndOfOptions, nullptr, "--", AllJobs | Takes(Command::Thumbnail))
            .Help("ends the options: what follows is the input"),
        Row(O::Help, "-h", "--help", 0).Help("show this help"),
        Row(O::Version, nullptr, "--version", 0).Help("show the version"),
    };
    return options;
}

const CommandSpec* FindCommand(const std::string& name)
{
    for (const CommandSpec& spec : CommandTable())
        if (name == spec.name)
            return &spec;
    return nullptr;
}

const OptionSpec& Spec(Option option)
{
    for (const OptionSpec& spec : OptionTable())
        if (spec.option == option)
            return spec;
    return OptionTable().front(); // every option has its row
}

bool TakenBy(const OptionSpec& spec, const CommandSpec* command)
{
    return command && (spec.takenBy & Takes(command->command));
}

std::string Spelling(const OptionSpec& spec)
{
    return spec.longName ? spec.longName : spec.shortName;
}

} // namespace brisvane::cli
