// The shell completions of brisvane-cli, run in bash (with bash-completion), fish and zsh on a folder of
// sample files: the candidates for a few command lines, and every command and option of the CLI's
// option table offered where the parser takes it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "cli/OptionTable.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane::cli {
namespace {

using Words = std::vector<std::string>;
using Candidates = std::set<std::string>;

// The file under test: the one in the source tree, or the one named by `variable` (an installed copy).
std::string CompletionFile(const char* variable, const char* inSource)
{
    const char* chosen = std::getenv(variable);
    return chosen && *chosen ? chosen : inSource;
}

std::string Quoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Candidates Lines(const std::string& command)
{
    Candidates lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.insert(text.substr(start, end - start));
    }
    return lines;
}

// The candidates bash offers for the last word, as pressing Tab after `words` in `folder` asks.
Candidates BashCandidates(const std::string& folder, const Words& words)
{
    std::string line, quotedWords;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : " ") + word;
        quotedWords += " " + Quoted(word);
    }
    const std::string script =
        "source /usr/share/bash-completion/bash_completion && source \"$0\" || exit 1\n"
        "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}\n"
        "_brisvane_cli brisvane-cli \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    return Lines("cd " + Quoted(folder) + " && bash --norc --noprofile -c " + Quoted(script) + " " +
                 Quoted(CompletionFile("BRISVANE_BASH_COMPLETION", BRISVANE_BASH_COMPLETION)) + quotedWords);
}

// fish's candidates for the line, without their descriptions.
Candidates FishCandidates(const std::string& folder, const std::string& line)
{
    const std::string script = "source $argv[1]; or exit 1; complete -C$argv[2] | string replace -r '\\t.*' ''";
    return Lines("cd " + Quoted(folder) + " && fish --no-config -c " + Quoted(script) + " " +
                 Quoted(CompletionFile("BRISVANE_FISH_COMPLETION", BRISVANE_FISH_COMPLETION)) + " " + Quoted(line));
}

// zsh's for each line in its folder, with the completion functions of BRISVANE_ZSH_COMPLETIONS (a
// folder) or the source tree's.
std::vector<Candidates> ZshCandidates(const std::vector<std::pair<std::string, std::string>>& folderAndLine,
                                      const std::string& scratch)
{
    std::string command = "zsh -f " + Quoted(BRISVANE_ZSH_CAPTURE) + " " +
                          Quoted(CompletionFile("BRISVANE_ZSH_COMPLETIONS", BRISVANE_ZSH_COMPLETIONS)) + " " +
                          Quoted(scratch + "/candidates");
    for (const auto& [folder, line] : folderAndLine)
        command += " " + Quoted(folder) + " " + Quoted(line);
    Lines(command);
    std::vector<Candidates> candidates;
    for (size_t i = 1; i <= folderAndLine.size(); ++i)
        candidates.push_back(Lines("cat " + Quoted(scratch + "/candidates." + std::to_string(i))));
    return candidates;
}

class Completion : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.ico", "b.ICO", "c.exe", "d.dll", "e.bmp", "-odd.exe"})
            std::ofstream(folder / name).put('x');
        std::filesystem::create_directory(folder / "sub");
    }
    testing::TestFolder folder;
};

Candidates Names(const OptionSpec& row)
{
    Candidates names;
    for (const char* name : {row.shortName, row.longName})
        if (name)
            names.insert(name);
    return names;
}

// Before a command: the commands, or the options that stand before any command.
Candidates CommandNames()
{
    Candidates names;
    for (const CommandSpec& command : CommandTable())
        names.insert(command.name);
    return names;
}

Candidates OptionsBeforeCommand()
{
    Candidates names;
    for (const OptionSpec& row : OptionTable())
        if (row.takenBy == 0)
            names.merge(Names(row));
    return names;
}

// After a command: its options, and -h/--help, which the parser takes wherever an option stands.
Candidates OptionsOf(const CommandSpec& command)
{
    Candidates names = Names(RowOf(Option::Help));
    for (const OptionSpec& row : OptionTable())
        if (TakenBy(row, &command))
            names.merge(Names(row));
    return names;
}

TEST_F(Completion, BashOffersTheCommandsAndOptionsOfTheOptionTable)
{
    EXPECT_EQ(BashCandidates(folder.path(), {"brisvane-cli", ""}), CommandNames());
    EXPECT_EQ(BashCandidates(folder.path(), {"brisvane-cli", "-"}), OptionsBeforeCommand());
    for (const CommandSpec& command : CommandTable())
        EXPECT_EQ(BashCandidates(folder.path(), {"brisvane-cli", command.name, "-"}), OptionsOf(command))
            << command.name;
}

TEST_F(Completion, BashOffersWhatEachCommandReads)
{
    const Candidates everything{"-odd.exe", "a.ico", "b.ICO", "c.exe", "d.dll", "e.bmp", "sub"};
    const struct Case {
        Words words;
        Candidates expected;
    } cases[] = {
        {{"brisvane-cli", "ex"}, {"extract", "extract-tree"}},
        {{"brisvane-cli", "convert-tree", "--k"}, {"--keep-folders", "--keep-going"}},
        {{"brisvane-cli", "convert", ""}, {"a.ico", "b.ICO", "sub"}},
        {{"brisvane-cli", "extract-tree", ""}, {"sub"}},
        {{"brisvane-cli", "convert-tree", "-v", ""}, {"sub"}},
        {{"brisvane-cli", "extract", ""}, everything},
        {{"brisvane-cli", "list", "--json", "c"}, {"c.exe"}},
        {{"brisvane-cli", "extract", "c.exe", "-o", ""}, {"sub"}},
        {{"brisvane-cli", "extract-tree", "sub", "--output", ""}, {"sub"}},
        {{"brisvane-cli", "convert", "a.ico", "-o", ""}, {"e.bmp", "sub"}},
        {{"brisvane-cli", "thumbnail", "-s", ""}, {}},
        {{"brisvane-cli", "extract", "--png", "--size", ""}, {}},
        // After "--" a word starting with "-" is an input.
        {{"brisvane-cli", "extract", "--", "-"}, {"-odd.exe"}},
        {{"brisvane-cli", "thumbnail", "c.exe", ""}, everything},
        {{"brisvane-cli", "pack", "out.ico", ""}, {"a.ico", "b.ICO", "sub"}},
        {{"brisvane-cli", "pack", "out.ico", "a.ico", "--sizes", ""}, {}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.words)
            line += word + " ";
        EXPECT_EQ(BashCandidates(folder.path(), c.words), c.expected) << line;
    }
}

// fish has no candidate for "--", which it knows itself; it lists the icon files first for convert
// and then the rest, as its own completions do.
TEST_F(Completion, FishOffersTheCommandsAndOptionsOfTheOptionTable)
{
    // In an empty folder, where no file name starts with "-".
    const std::string empty = folder / "sub";
    EXPECT_EQ(FishCandidates(empty, "brisvane-cli "), CommandNames());
    EXPECT_EQ(FishCandidates(empty, "brisvane-cli -"), OptionsBeforeCommand());
    for (const CommandSpec& command : CommandTable()) {
        Candidates expected = OptionsOf(command);
        expected.erase(Spelling(RowOf(Option::EndOfOptions)));
        EXPECT_EQ(FishCandidates(empty, std::string("brisvane-cli ") + command.name + " -"), expected)
            << command.name;
    }
    EXPECT_EQ(FishCandidates(folder.path(), "brisvane-cli convert-tree "), Candidates{"sub/"});
    EXPECT_EQ(FishCandidates(folder.path(), "brisvane-cli extract c.exe -o "), Candidates{"sub/"});
}

// zsh, like fish, knows "--" itself, and offers the files starting with "-" beside the options.
TEST_F(Completion, ZshOffersTheCommandsAndOptionsOfTheOptionTable)
{
    const std::string empty = folder / "sub";
    std::vector<std::pair<std::string, std::string>> lines{
        {empty, "brisvane-cli "},
        {empty, "brisvane-cli -"},
        {folder.path(), "brisvane-cli convert "},
        {folder.path(), "brisvane-cli convert-tree "},
        {folder.path(), "brisvane-cli extract c.exe -o "},
        {folder.path(), "brisvane-cli list c.exe d"}, // list and extract take several files
    };
    std::vector<Candidates> expected{
        CommandNames(), OptionsBeforeCommand(), {"a.ico", "b.ICO", "sub"}, {"sub"}, {"sub"}, {"d.dll"},
    };
    for (const CommandSpec& command : CommandTable()) {
        lines.emplace_back(empty, std::string("brisvane-cli ") + command.name + " -");
        expected.push_back(OptionsOf(command));
        expected.back().erase(Spelling(RowOf(Option::EndOfOptions)));
    }
    testing::TestFolder scratch;
    const std::vector<Candidates> got = ZshCandidates(lines, scratch.path());
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << lines[i].second;
}

} // namespace
} // namespace brisvane::cli
