/*
 * Parses a whole command line against the option and command tables. ParseWords first looks for a
 * help or version request. SplitWords then turns each word after the command into a Word: either
 * matched to an option row together with its value, or marked as an operand. Job commands, and
 * lines whose command is unknown, have their output choices checked first by OutputChoiceProblem;
 * WordProblem then checks the remaining options, operand counts and combinations. Collect fills
 * the CommandLine only from words that passed, and each check returns its first problem as the
 * usage message.
 */
#include "CommandLine.h"

#include <algorithm>

#include "jobs/PackChoices.h"

namespace brisvane::cli {

namespace {

// One word after the command, or an option with the word that holds its value.
struct Word {
    std::string text;                 // as written
    const OptionSpec* option = nullptr; // nothing for an operand or a word that names no option
    bool known = false;               // an option the command has a place for
    std::optional<std::string> value; // nothing when an option's value is missing
    // True for a word that does not look like an option and for every word after "--". A word such
    // as "-zz" that matches no row is neither, and is later refused as unknown.
    bool operand = false;
};

bool LooksLikeOption(const std::string& word)
{
    // A lone "-" does not count as an option; it stays an operand.
    return word.size() > 1 && word[0] == '-';
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The row a word spells, preferring one the command takes (both thumbnail and the exports have a
// --size); `joined` gets a value written into the word.
const OptionSpec* FindOption(const std::string& word, const CommandSpec* command, std::optional<std::string>& joined)
{
    // Every row is tried, so a later row that the command takes can replace an earlier one it does
    // not.
    const OptionSpec* found = nullptr;
    for (const OptionSpec& row : OptionTable()) {
        std::optional<std::string> value;
        // An exact spelling carries no joined value.
        if ((row.shortName && word == row.shortName) || (row.longName && word == row.longName)) {
        } else if (row.shortJoined && row.shortName && StartsWith(word, row.shortName) &&
                   word.size() > std::string(row.shortName).size()) {
            // The short name followed by more text: that text is the value.
            value = word.substr(std::string(row.shortName).size());
        } else if (row.value != Value::None && row.longName && StartsWith(word, std::string(row.longName) + "=")) {
            // "--name=value" is accepted only for rows that take a value.
            value = word.substr(std::string(row.longName).size() + 1);
        } else {
            continue;
        }
        // The first match stays unless a later one is taken by the command and the first is not.
        // The joined value always goes with the row chosen.
        if (!found || (TakenBy(row, command) && !TakenBy(*found, command))) {
            found = &row;
            joined = value;
        }
    }
    return found;
}

// A command's job options include the output choices even where it refuses them: those are
// checked first, with messages of their own.
bool Known(const OptionSpec& row, const CommandSpec* command)
{
    // When no command is known, every output choice counts as known, so its value is still
    // consumed.
    return TakenBy(row, command) || (row.outputChoice && (!command || command->checks == Checks::Job));
}

std::vector<Word> SplitWords(const std::vector<std::string>& words, const CommandSpec* command)
{
    std::vector<Word> split;
    bool optionsEnded = false;
    // Word 0 is the command and is skipped.
    for (size_t i = 1; i < words.size(); ++i) {
        Word word;
        word.text = words[i];
        std::optional<std::string> joined;
        if (!optionsEnded && LooksLikeOption(word.text))
            word.option = FindOption(word.text, command, joined);
        if (!word.option) {
            word.operand = optionsEnded || !LooksLikeOption(word.text);
            split.push_back(word);
            continue;
        }
        // "--" ends options and is not kept as a word.
        if (word.option->option == Option::EndOfOptions) {
            optionsEnded = true;
            continue;
        }
        word.known = Known(*word.option, command);
        // A known option or any path option takes the next word as its value even when that word
        // starts with "-", so "-o -" gives the output "-". An unknown option that is not a path
        // option leaves the next word to become an operand.
        if (joined)
            word.value = joined;
        else if (word.option->value != Value::None && (word.known || word.option->value == Value::Path) &&
                 i + 1 < words.size())
            word.value = words[++i];
        split.push_back(word);
    }
    return split;
}

// The problem with an option's value, or nothing.
std::optional<std::string> ValueProblem(const Word& word)
{
    const OptionSpec& row = *word.option;
    // Options that take no value have nothing to check.
    if (row.value == Value::None)
        return std::nullopt;
    if (!word.value)
        return "option " + word.text + " needs a " + row.valueName;
    if (row.value == Value::Path)
        return word.value->empty() ? std::optional<std::string>(row.badValue) : std::nullopt;
    if (row.value == Value::Text)
        return row.problem(*word.value);
    // Counts must be digits from 1 to the row's maximum. Otherwise the message is badValue
    // followed by the maximum and the word, for example "...256, not 0" when the maximum is 256.
    if (ParseCount(*word.value, row.maximum))
        return std::nullopt;
    return row.badValue + std::to_string(row.maximum) + ", not " + *word.value;
}

std::string WithArticle(const std::string& name)
{
    // Only an upper-case vowel takes "an": "an ICO", "a FILE".
    return (std::string("AEIOU").find(name[0]) != std::string::npos ? "an " : "a ") + name;
}

std::string Needs(const CommandSpec& command)
{
    std::string needs = std::string(command.name) + " needs ";
    for (size_t i = 0; i < command.operands.size(); ++i)
        needs += (i ? " and " : "") + WithArticle(command.operands[i]);
    return needs;
}

std::string Refusal(const CommandSpec* command, const std::string& word)
{
    // Thumbnailer commands name themselves in the refusal rather than calling the option unknown.
    if (command && command->checks == Checks::Thumbnailer)
        return std::string(command->name) + " does not take " + word;
    return "unknown option " + word;
}

bool Present(const std::vector<Word>& words, Option option)
{
    for (const Word& word : words)
        if (word.option && word.option->option == option)
            return true;
    return false;
}

// The output choices of a job command, before its other words: each value, then whether the
// command takes them, then whether they go together.
std::optional<std::string> OutputChoiceProblem(const std::vector<Word>& words, const CommandSpec* command,
                                               const std::string& commandName)
{
    // Values are checked before anything else, so a bad value is reported ahead of the option
    // being refused.
    for (const Word& word : words)
        if (word.option && word.option->outputChoice)
            if (auto problem = ValueProblem(word))
                return problem;
    std::vector<const OptionSpec*> choices, taken;
    for (const OptionSpec& row : OptionTable())
        if (row.outputChoice) {
            choices.push_back(&row);
            if (TakenBy(row, command))
                taken.push_back(&row);
        }
    for (const OptionSpec* row : choices) {
        // Only a present choice that the command does not take is reported, and only the first in
        // table order.
        if (!Present(words, row->option) || TakenBy(*row, command))
            continue;
        // The wording depends on how many choices the command takes: none lists every choice, one
        // names that choice, and more names the commands that do take this option.
        if (taken.empty()) {
            std::string names;
            for (const OptionSpec* choice : choices)
                names += (names.empty() ? "" : ", ") + Spelling(*choice);
            return commandName + " takes none of " + names;
        }
        if (taken.size() == 1)
            return commandName + " takes " + Spelling(*taken.front()) + " only";
        std::string takers;
        for (const CommandSpec& other : CommandTable())
            if (TakenBy(*row, &other))
                takers += (takers.empty() ? "" : ", ") + std::string(other.name);
        return Spelling(*row) + " is an option of " + takers + ", not of " + commandName;
    }
    // A row whose excludes or needs is its own option has no partner of that kind.
    for (const OptionSpec* row : choices)
        if (Present(words, row->option) && row->excludes != row->option && Present(words, row->excludes))
            return Spelling(*row) + " and " + Spelling(RowOf(row->excludes)) + " do not go together";
    // The needs check runs only after no excluded pair was found, so a line that breaks both rules
    // gets the excludes message.
    for (const OptionSpec* row : choices)
        if (Present(words, row->option) && row->needs != row->option && !Present(words, row->needs))
            return Spelling(*row) + " goes with " + Spelling(RowOf(row->needs));
    return std::nullopt;
}

bool OutputToStandardOutput(const std::vector<Word>& words)
{
    for (const Word& word : words)
        if (word.option && word.option->option == Option::Output && word.value && *word.value == "-")
            return true;
    return false;
}

// --all-images writes a file for each image; --icon-theme, one file for each size into a theme's
// folders, and nothing else.
std::optional<std::string> ImageFilesProblem(const std::vector<Word>& words, size_t inputs)
{
    // These rules are checked before the theme rules, so a line that breaks both gets the
    // --all-images message.
    if (Present(words, Option::AllImages)) {
        const std::string spelled = Spelling(RowOf(Option::AllImages));
        if (!Present(words, Option::Png))
            return spelled + " goes with --png";
        if (Present(words, Option::Side))
            return spelled + " and --size do not go together";
        if (Present(words, Option::Animated))
            return spelled + " and --animated do not go together";
        if (OutputToStandardOutput(words))
            return spelled + " and -o - do not go together";
    }
    const std::string theme = Spelling(RowOf(Option::IconTheme));
    if (!Present(words, Option::IconTheme)) {
        if (Present(words, Option::ThemeName))
            return Spelling(RowOf(Option::ThemeName)) + " goes with " + theme;
        return std::nullopt;
    }
    // Besides these options, --icon-theme also refuses more than one input, checked below.
    for (const Option other :
         {Option::Output, Option::Original, Option::Png, Option::AllImages, Option::Cursors, Option::Animated})
        if (Present(words, other))
            return Spelling(RowOf(other)) + " and " + theme + " do not go together";
    if (inputs > 1)
        return theme + " takes one FILE";
    return std::nullopt;
}

// The other words in order, then the operands' count.
std::optional<std::string> WordProblem(const std::vector<Word>& words, const CommandSpec& command)
{
    const bool job = command.checks == Checks::Job;
    size_t operands = 0;
    for (const Word& word : words) {
        if (word.operand) {
            // A job command's second input is refused where it stands.
            if (job && !command.several && ++operands > command.operands.size())
                return std::string(command.name) + " takes one " + command.operands.front();
            continue;
        }
        if (!word.option || !TakenBy(*word.option, &command)) {
            // Output choices of job commands were already dealt with by OutputChoiceProblem: any
            // it did not refuse are allowed here.
            if (word.option && word.option->outputChoice && job)
                continue; // checked already
            return Refusal(&command, word.text);
        }
        if (auto problem = ValueProblem(word))
            return problem;
    }
    std::vector<std::string> given;
    for (const Word& word : words)
        if (word.operand)
            given.push_back(word.text);
    // A command with `several` takes at least its listed operands, others exactly that many. For
    // job commands, an empty operand counts as missing.
    const bool counted = command.several ? given.size() >= command.operands.size() : given.size() == command.operands.size();
    if (!counted || (job && std::find(given.begin(), given.end(), "") != given.end()))
        return Needs(command);
    // Standard input is read once; a thumbnail's or pack's "-" output is standard output.
    const auto inputs = given.begin() + static_cast<std::ptrdiff_t>(command.operands.size() - 1);
    if (command.several && std::count(inputs, given.end(), "-") > 1)
        return "- (standard input) is given more than once";
    // This refuses --json together with more than one input.
    if (command.several && given.size() > 1 && Present(words, Option::Json))
        return std::string(command.name) + " --json takes one " + command.operands.front();
    if (auto problem = ImageFilesProblem(words, given.size()))
        return problem;
    // The 16-colour extraction and the plain listing are the icons' alone.
    for (const Option pointers : {Option::Cursors, Option::Animated}) {
        if (!Present(words, pointers))
            continue;
        const std::string spelled = Spelling(RowOf(pointers));
        if (pointers == Option::Cursors && Present(words, Option::Animated))
            return spelled + " and " + Spelling(RowOf(Option::Animated)) + " do not go together";
        if (command.command == Command::List && !Present(words, Option::Json))
            return spelled + " goes with --json";
        if (command.command != Command::List && !Present(words, Option::Png) && !Present(words, Option::Original))
            return spelled + " goes with --original or --png";
    }
    // extract's "-o -" is one group's file on standard output.
    if (command.command == Command::Extract && OutputToStandardOutput(words)) {
        // extract's "-o -" needs --group and a kind, and exactly one input.
        if (!Present(words, Option::Group) || !(Present(words, Option::Png) || Present(words, Option::Original)))
            return "-o - writes one group to standard output: give --group and --png or --original";
        if (given.size() > 1)
            return "-o - writes one group to standard output: give one FILE";
    }
    return std::nullopt;
}

CommandLine Collect(const std::vector<Word>& words, const CommandSpec& command)
{
    // Every word here has passed ValueProblem, so the ParseCount results dereferenced below are
    // present.
    CommandLine line;
    line.command = command.command;
    for (const Word& word : words) {
        if (word.operand) {
            line.operands.push_back(word.text);
            continue;
        }
        switch (word.option->option) {
        case Option::Output:
            line.output = *word.value;
            break;
        case Option::Verbose:
            line.verbose = true;
            break;
        case Option::KeepGoing:
            line.keepGoing = true;
            break;
        case Option::Original:
        case Option::Png:
            // --png and --original share one exportAs, and the later word sets its kind.
            if (!line.exportAs)
                line.exportAs.emplace();
            line.exportAs->kind = word.option->option == Option::Png ? ExportKind::Png : ExportKind::Original;
            break;
        case Option::Side:
            break; // below, once the kind is known
        case Option::Json:
            line.json = true;
            break;
        case Option::Group: {
            // ParseGroupText returns a fresh groups value; the language from an earlier --language
            // is carried over, so the two options work in either order.
            auto language = line.groups.language;
            line.groups = ParseGroupText(*word.value);
            line.groups.language = language;
            break;
        }
        case Option::Language:
            line.groups.language = ParseLanguageText(*word.value);
            break;
        case Option::Cursors:
            line.cursors = true;
            break;
        case Option::Animated:
            line.animated = true;
            break;
        case Option::AnyName:
            line.anyName = true;
            break;
        case Option::KeepFolders:
            line.keepFolders = true;
            break;
        case Option::Sizes:
            line.pack.sizes = ParseSizeList(*word.value);
            break;
        case Option::PngFrom:
            line.pack.pngFrom = *ParseCount(*word.value, word.option->maximum);
            break;
        case Option::Hotspot:
            line.pack.hotspot = ParseHotspotText(*word.value);
            break;
        case Option::AllImages:
            break; // below, once the kind is known
        case Option::IconTheme:
            line.iconTheme = *word.value;
            break;
        case Option::ThemeName:
            line.themeName = *word.value;
            break;
        case Option::ThumbnailSize:
            line.thumbnailSize = *ParseCount(*word.value, word.option->maximum);
            break;
        default:
            break;
        }
    }
    // Second pass: --size and --all-images apply only once --png or --original has created
    // exportAs, wherever they stand. Without exportAs they are dropped.
    for (const Word& word : words)
        if (word.option && word.option->option == Option::Side && line.exportAs)
            line.exportAs->side = *ParseCount(*word.value, word.option->maximum);
        else if (word.option && word.option->option == Option::AllImages && line.exportAs)
            line.exportAs->allImages = true;
    return line;
}

// -h or --help where an option may stand: not after "--", not as the value of a path option,
// whatever the command.
bool AsksForHelp(const std::vector<std::string>& words)
{
    // words[0] is scanned too, so "--help extract" is seen.
    for (size_t i = 0; i < words.size(); ++i) {
        for (const OptionSpec& row : OptionTable()) {
            const bool spelled = (row.shortName && words[i] == row.shortName) || (row.longName && words[i] == row.longName);
            if (!spelled)
                continue;
            // Nothing after "--" can ask for help.
            if (row.option == Option::EndOfOptions)
                return false;
            if (row.option == Option::Help)
                return true;
            // The next word is this option's value, so "--help" right after a path or text option
            // is taken as that value, not as a request.
            if (row.value == Value::Path || row.value == Value::Text)
                ++i;
            // A word matches at most one row.
            break;
        }
    }
    return false;
}

ParsedWords UsageError(std::string message)
{
    ParsedWords parsed;
    parsed.ask = ParsedWords::Ask::UsageError;
    parsed.usageError = std::move(message);
    return parsed;
}

} // namespace

ParsedWords ParseWords(const std::vector<std::string>& words)
{
    ParsedWords parsed;
    if (words.empty())
        return UsageError("no command given");
    // Help is looked for before the command is even known.
    if (AsksForHelp(words) || words[0] == "help") {
        parsed.ask = ParsedWords::Ask::Help;
        // "extract --help", or "--help extract" and "help extract": that command's part.
        parsed.helpAbout = FindCommand(words[0]);
        if (!parsed.helpAbout && words.size() > 1) {
            parsed.helpAbout = FindCommand(words[1]);
            // "--help nosuch" asks about a command there is not: say so, not all of the help.
            const bool asksAbout = words[0] == "help" || words[0] == Spelling(RowOf(Option::Help)) ||
                                   words[0] == RowOf(Option::Help).shortName;
            // A second word starting with "-", as in "--help -v", still gives the general help.
            if (!parsed.helpAbout && asksAbout && !words[1].empty() && words[1][0] != '-')
                return UsageError("unknown command " + words[1]);
        }
        return parsed;
    }
    // The version request is recognised only as the first word.
    if (words[0] == Spelling(RowOf(Option::Version))) {
        parsed.ask = ParsedWords::Ask::Version;
        return parsed;
    }
    const CommandSpec* command = FindCommand(words[0]);
    const std::vector<Word> split = SplitWords(words, command);
    // With no known command, the output-choice check still runs first, naming words[0] in its
    // message; only after that is the command reported unknown.
    if (!command || command->checks == Checks::Job)
        if (auto problem = OutputChoiceProblem(split, command, words[0]))
            return UsageError(*problem);
    if (!command)
        return UsageError("unknown command " + words[0]);
    if (auto problem = WordProblem(split, *command))
        return UsageError(*problem);
    parsed.line = Collect(split, *command);
    return parsed;
}

std::optional<int> ParseCount(const std::string& text, int maximum)
{
    // At most 9 digits: below INT_MAX whatever they are.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // stol cannot throw: the text is at most nine digits, and a value of 0 is refused below.
    const long value = std::stol(text);
    if (value < 1 || value > maximum)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace brisvane::cli
