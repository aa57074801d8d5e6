// How brisvane-cli reads its words: which mistakes are usage errors and what they say, which
// checks come first, and the spellings, repeats and orders that run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RunCli.h"
#include "cli/OptionTable.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace clitest;
using testing::TestFolder;

// Each case is a command line that must stop as a usage error: status 2, nothing on standard
// output, and on standard error the program name, the case's message and a pointer to --help,
// checked as one exact string.
TEST(CliWords, UsageErrorsSayWhatIsWrong)
{
    TestFolder folder;
    // A real library and an existing folder o, so that cases naming lib.dll or o fail on their
    // words and not on a missing input or folder; x.ico is never made, so the convert cases show
    // their words are refused before any input is read.
    fixtures::WriteFile(folder / "lib.dll", ThreeIconLibrary());
    mkdir((folder / "o").c_str(), 0755);
    // Only the message varies per case; the "brisvane-cli: " prefix and the --help hint are added
    // by the loop below.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"extract", "lib.dll", "--outputs=o"}, "unknown option --outputs=o"},
        {{"extract", "lib.dll", "-o", ""}, "the output path is empty"},
        {{"extract", "lib.dll", "--output"}, "option --output needs a path"},
        {{"extract", "lib.dll", "--keep-going"}, "unknown option --keep-going"},
        {{"convert", "x.ico", "-v"}, "unknown option -v"},
        {{"extract", ""}, "extract needs a FILE"},
        {{"convert"}, "convert needs an ICO"},
        {{"extract-tree", ".", "o"}, "extract-tree takes one DIR"},
        {{"convert", "--", "x.ico", "-o", "o"}, "convert takes one ICO"},
        {{"extract", "-o", "-h"}, "extract needs a FILE"},           // -h is the path, not a call for help
        {{"list", "-o", "--png", "lib.dll"}, "unknown option -o"},   // nor is --png, though list refuses -o
        {{"extract", "lib.dll", "-s", "--json"}, "--json is an option of list, not of extract"}, // -s has no value here
        // The output choices come first, whatever stands before them.
        {{"extract", "--bogus", "--size", "0"}, "--size takes a side from 1 to 1024, not 0"},
        {{"extract", "lib.dll", "--png", "--size=abc"}, "--size takes a side from 1 to 1024, not abc"},
        {{"extract", "lib.dll", "--png", "--size"}, "option --size needs a side"},
        {{"extract", "lib.dll", "--json", "--original", "--png"}, "--json is an option of list, not of extract"},
        {{"extract", "lib.dll", "--png", "--original"}, "--original and --png do not go together"},
        {{"extract", "lib.dll", "--size", "5"}, "--size goes with --png"},
        {{"list", "lib.dll", "--size", "5"}, "list takes --json only"},
        {{"convert", "x.ico", "--size=3"}, "convert takes none of --original, --png, --size, --json"},
        {{"bogus", "--png"}, "bogus takes none of --original, --png, --size, --json"},
        // Cursors and animations are exported whole or as PNG, and listed as JSON.
        {{"extract", "lib.dll", "--cursors"}, "--cursors goes with --original or --png"},
        {{"extract-tree", ".", "--animated", "-o", "o"}, "--animated goes with --original or --png"},
        {{"extract", "lib.dll", "--png", "--cursors", "--animated"}, "--cursors and --animated do not go together"},
        {{"list", "lib.dll", "--cursors"}, "--cursors goes with --json"},
        {{"convert", "x.ico", "--cursors"}, "unknown option --cursors"},
        {{"thumbnail", "--animated", "lib.dll", "a.png"}, "thumbnail does not take --animated"},
        // --all-images writes a PNG of each image into a folder; --icon-theme one group into a theme.
        {{"extract", "lib.dll", "--all-images"}, "--all-images goes with --png"},
        {{"extract", "lib.dll", "--original", "--all-images"}, "--all-images goes with --png"},
        {{"extract", "lib.dll", "--png", "--all-images", "--size", "16"}, "--all-images and --size do not go together"},
        {{"extract", "lib.dll", "--png", "--all-images", "--group", "1", "-o", "-"},
         "--all-images and -o - do not go together"},
        {{"extract", "lib.dll", "--png", "--all-images", "--animated"}, "--all-images and --animated do not go together"},
        {{"list", "lib.dll", "--all-images"}, "unknown option --all-images"},
        {{"extract", "lib.dll", "--icon-theme", "t", "--png"}, "--png and --icon-theme do not go together"},
        {{"extract", "lib.dll", "--icon-theme", "t", "-o", "o"}, "--output and --icon-theme do not go together"},
        {{"extract", "lib.dll", "--icon-theme", "t", "--cursors"}, "--cursors and --icon-theme do not go together"},
        {{"extract", "lib.dll", "lib.dll", "--icon-theme", "t"}, "--icon-theme takes one FILE"},
        {{"extract", "lib.dll", "--icon-theme", ""}, "the icon theme folder is empty"},
        {{"extract", "lib.dll", "--name", "x"}, "--name goes with --icon-theme"},
        {{"extract", "lib.dll", "--icon-theme", "t", "--name", ""}, "the icon name is empty"},
        {{"extract", "lib.dll", "--icon-theme", "t", "--name", "a/b"}, "--name takes a plain file name, not a/b"},
        {{"extract", "lib.dll", "--icon-theme", "t", "--name=.."}, "--name takes a plain file name, not .."},
        {{"extract", "lib.dll", "--icon-theme", "t", "--name", "."}, "--name takes a plain file name, not ."},
        {{"extract-tree", ".", "--icon-theme", "t"}, "unknown option --icon-theme"},
        // --keep-folders lays out what a tree command writes.
        {{"extract", "lib.dll", "--keep-folders"}, "unknown option --keep-folders"},
        {{"convert", "x.ico", "--keep-folders"}, "unknown option --keep-folders"},
        {{"extract-tree", ".", "--keep-folders=yes", "-o", "o"}, "unknown option --keep-folders=yes"},
        {{"bogus", "-x"}, "unknown command bogus"},
        {{"--", "--help"}, "unknown command --"},
        // Help about a command there is not, rather than all of it as though it were asked for.
        {{"--help", "nosuch"}, "unknown command nosuch"},
        {{"help", "extrakt"}, "unknown command extrakt"},
        // The thumbnailer's own ways: it names itself, and counts its paths after the options.
        {{"thumbnail", "--png", "lib.dll", "a.png"}, "thumbnail does not take --png"},
        {{"thumbnail", "-s32", "lib.dll", "a.png"}, "thumbnail does not take -s32"},
        {{"thumbnail", "a", "b", "c", "-x"}, "thumbnail does not take -x"},
        {{"thumbnail", "--size=0", "lib.dll", "a.png"}, "the thumbnail size is a whole number from 1 to 65535, not 0"},
        {{"thumbnail", "lib.dll", "a.png", "-s"}, "option -s needs a size"},
        {{"thumbnail", "lib.dll"}, "thumbnail needs an INPUT and an OUTPUT"},
    };
    for (const auto& c : cases) {
        // Labels any failure with the command line of the case, since one loop runs all of them.
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        // Every case must give exactly this status, which the other tests reserve for words the
        // program refuses.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "brisvane-cli: " + c.message + "\nTry 'brisvane-cli --help'.\n");
    }
    // No case may leave anything behind: for example, the --icon-theme t cases must not create the
    // folder t, nor may the -o cases write into o.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"lib.dll", "o"}));
}

// Every long option with a value takes it as the next word or after "=", as GNU programs do: the
// two spellings read the same, for each command that takes the option. An empty value is refused
// by every option, and "0" by the numbers, so both runs end at the value the option read.
TEST(CliWords, EveryLongOptionTakesItsValueAfterAnEqualsSign)
{
    // The folder stays empty, so no run can find an input and the last check can prove nothing was
    // written.
    TestFolder folder;
    for (const cli::OptionSpec& row : cli::OptionTable()) {
        // Only long options that read a value have a "=" spelling; flags and short-only rows are
        // skipped.
        if (!row.longName || row.value == cli::Value::None)
            continue;
        for (const cli::CommandSpec& command : cli::CommandTable()) {
            // TakenBy decides which commands accept the row; pairing it with other commands would
            // only test the "does not take" errors.
            if (!cli::TakenBy(row, &command))
                continue;
            std::vector<std::string> words{command.name};
            // Each operand gets a placeholder path that does not exist in the folder, so a run
            // that gets past its words fails on its input rather than writing anything.
            for (const char* operand : command.operands)
                words.push_back(std::string("missing-") + operand);
            // An empty value and "0" are both refused, so both runs end at the option's own
            // message and the two spellings can be compared word for word.
            for (const std::string value : {"", "0"}) {
                auto joined = words, apart = words;
                // The "=" + value part is bracketed so it becomes a std::string before longName, a
                // plain C string, is added to it. With --size and "0" this gives "--size=0" here
                // and the two words "--size", "0" below.
                joined.push_back(row.longName + ("=" + value));
                apart.insert(apart.end(), {row.longName, value});
                SCOPED_TRACE(CommandLine(joined));
                const CliRun one = RunCli(joined, folder.path()), other = RunCli(apart, folder.path());
                // The option must be read as one the command takes, not refused as unknown or as
                // another command's.
                EXPECT_EQ(one.err.find("unknown option"), std::string::npos) << one.err;
                EXPECT_EQ(one.err.find("does not take"), std::string::npos) << one.err;
                // The two spellings must end alike in status, output and error text.
                EXPECT_EQ(one.status, other.status);
                EXPECT_EQ(one.out, other.out);
                EXPECT_EQ(one.err, other.err);
            }
        }
    }
    // The empty list proves that none of the runs created a file or folder.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

// Each case runs with status 0 and output starting with outStart, or, where outStart is empty,
// with status 2; written names a file under o that must exist with content afterwards.
TEST(CliWords, SpellingsRepeatsAndOrdersThatRun)
{
    TestFolder folder;
    fixtures::WriteFile(folder / "lib.dll", ThreeIconLibrary());
    mkdir((folder / "o").c_str(), 0755);
    // What a successful extract of the three-icon library prints when not verbose.
    const std::string summary = "lib.dll: 3 icons, 3 written, 0 saves failed, 0 unreadable\n";
    const std::string help = "Usage: brisvane-cli COMMAND";
    const struct {
        std::vector<std::string> args;
        std::string outStart;
        const char* written; // in o/, or nullptr
    } cases[] = {
        {{"extract", "lib.dll", "-o", "nowhere", "-o", "o"}, summary, "o/lib$2.ico"}, // the last -o counts
        {{"extract", "-oo", "lib.dll"}, summary, "o/lib$0.ico"},
        {{"extract", "--output=o", "lib.dll"}, summary, "o/lib$1.ico"},
        {{"extract", "-v", "--verbose", "lib.dll", "-o", "o"}, "o/lib$0.ico <- lib.dll\n", nullptr},
        {{"extract", "--png", "lib.dll", "--size", "2000x", "--size=16"}, "", nullptr}, // every --size is checked
        {{"extract", "lib.dll", "--png", "--size", "99", "--size=16", "-o", "o"}, summary, "o/lib$1.png"},
        {{"list", "--json", "--", "lib.dll"}, "[\n {\"index\": 0,", nullptr},
        {{"extract", "--size", "--help"}, "Usage: brisvane-cli extract FILE...", nullptr}, // a number is never -h: help
        {{"thumbnail", "-s", "-h"}, "Usage: brisvane-cli thumbnail INPUT OUTPUT", nullptr},
        {{"help", "extract"}, "Usage: brisvane-cli extract FILE...", nullptr},
        {{"bogus", "lib.dll", "-h"}, help, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        // An empty outStart marks a refused run: in the "2000x" case the later valid --size=16
        // does not save it, because every --size is checked.
        EXPECT_EQ(run.status, c.outStart.empty() ? 2 : 0) << run.err;
        // Compares only the first outStart.size() characters, so an empty outStart matches any
        // output.
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        if (c.written) {
            // ReadFile of a missing file is expected to come back empty, so this also checks the
            // file exists.
            EXPECT_FALSE(fixtures::ReadFile(folder / c.written).empty()) << c.written;
        }
    }
    // This PNG comes from the case giving --size 99 and then --size=16, so its width shows which
    // of the two was used.
    const auto png = fixtures::ReadFile(folder / "o/lib$1.png");
    // 24 bytes reach past the width field: an 8-byte signature, the IHDR chunk's 4-byte length and
    // 4-byte type, then the width in bytes 16 to 19.
    ASSERT_GE(png.size(), 24u);
    // The width is big-endian, so byte 19 is its lowest byte; a width of 16 reads 0, 0, 0, 16
    // there.
    EXPECT_EQ(png[19], 16); // the last --size: 16 wide
}

// "--help COMMAND", "COMMAND --help" and "help COMMAND" print that command's part of the help: its
// usage, the paragraphs about it, and every option it takes, by one name or the other.
TEST(CliWords, HelpForOneCommand)
{
    // The whole help, used below as the measure that a command's own help is only a part of it.
    TestFolder folder;
    const CliRun whole = RunCli({"--help"}, folder.path());
    for (const cli::CommandSpec& command : cli::CommandTable()) {
        SCOPED_TRACE(command.name);
        // "--help COMMAND" is the form the other spellings are compared against below.
        const CliRun run = RunCli({"--help", command.name}, folder.path());
        EXPECT_EQ(run.status, 0);
        // rfind with a start position of 0 can only match at the start, so this checks the output
        // begins with the usage line: the command's name followed by its first operand.
        EXPECT_EQ(run.out.rfind(std::string("Usage: brisvane-cli ") + command.name + " " + command.operands.front(), 0), 0u)
            << run.out;
        // Keeping below two thirds of the whole help shows a command gets its own part, not all of
        // the help.
        EXPECT_LT(run.out.size(), whole.out.size() * 2 / 3);
        for (const cli::OptionSpec& row : cli::OptionTable()) {
            if (!cli::TakenBy(row, &command))
                continue;
            // The space after the short name keeps "-o" from counting as found inside "--output".
            const bool named = (row.longName && run.out.find(row.longName) != std::string::npos) ||
                               (row.shortName && run.out.find(std::string(row.shortName) + " ") != std::string::npos);
            EXPECT_TRUE(named) << cli::Spelling(row) << " missing from\n" << run.out;
        }
        // The three other spellings must print byte for byte the same; in "-h COMMAND x" the extra
        // word after the command does not change the help.
        for (const std::vector<std::string>& other : {std::vector<std::string>{command.name, "--help"},
                                                      std::vector<std::string>{"help", command.name},
                                                      std::vector<std::string>{"-h", command.name, "x"}})
            EXPECT_EQ(RunCli(other, folder.path()).out, run.out) << CommandLine(other);
    }
    // The options of another command are not listed.
    const CliRun convert = RunCli({"convert", "-h"}, folder.path());
    // convert refuses --cursors, so its help must not list it; --keep-going must not be listed
    // either.
    EXPECT_EQ(convert.out.find("--cursors"), std::string::npos) << convert.out;
    EXPECT_EQ(convert.out.find("--keep-going"), std::string::npos) << convert.out;
}

TEST(CliWords, HelpListsTheOptionsOfTheTable)
{
    TestFolder folder;
    // The whole help, with no command named.
    const CliRun run = RunCli({"--help"}, folder.path());
    EXPECT_EQ(run.status, 0);
    // The whole block from "Options:" to "Exit status:" is matched as one string, so any change to
    // an option's wording, its column, where a line wraps, or an option added or dropped inside
    // the block fails this test.
    EXPECT_NE(run.out.find("\nOptions:\n"
                           "  -o, --output PATH      the output folder (it must exist), or convert's bitmap\n"
                           "  -v, --verbose          list every file written, and every folder not entered; report every\n"
                           "                         group of a file, not only the first 20\n"
                           "  --cursors              the cursor groups instead of the icon groups, as BASE$N.cur with\n"
                           "                         --original (each image's hotspot kept) or as PNG with --png;\n"
                           "                         list takes it with --json\n"
                           "  --animated             the animated cursors and icons instead: as stored, BASE$N.ani, with\n"
                           "                         --original, or the frame shown first with --png\n"
                           "  --group GROUP          take this icon group only: a name (MAINICON), an id (100), or #N,\n"
                           "                         the N-th group from 1, written as BASE$(N-1)\n"
                           "  --lang ID              take each group in this language (1033 or 0x409); a group without\n"
                           "                         it is skipped; default: its first stored language\n"
                           "  --                     ends the options: what follows is the input\n"
                           "  -h, --help             show this help\n"
                           "  --version              show the version\n"
                           "\nExit status: "),
              std::string::npos)
        << run.out;
}

} // namespace
} // namespace brisvane
