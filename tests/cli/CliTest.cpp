// brisvane-cli as a user runs it: the files it writes, what it prints, and its exit status.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RunCli.h"
#include "jobs/IconSaveLoop.h"
#include "jobs/TreeConversion.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;
using namespace clitest;

// Lists only the direct entries of `folder` whose extension is exactly ".ico", compared
// case-sensitively, so "X.ICO" is not counted and subfolders are not searched.
std::vector<std::string> IcoNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".ico")
            names.push_back(entry.path().filename().string());
    // directory_iterator yields entries in no set order, so the names are sorted before any
    // comparison with an expected list.
    std::sort(names.begin(), names.end());
    return names;
}

// Extracts the same library twice, once through brisvane-cli and once through SaveIconsOfFile
// called in-process into a second folder. It then requires both folders to hold the same names
// with byte-identical contents, so the command line cannot drift from the in-process save path.
TEST(CliExtract, WritesTheSameBytesAsTheWindowsSaveLoop)
{
    TestFolder folder;
    WriteFile(folder / "my.lib.dll", ThreeIconLibrary());
    mkdir((folder / "cli").c_str(), 0755);
    mkdir((folder / "loop").c_str(), 0755);

    // The trailing slash on "cli/" names the output folder; the base "my" that both runs use is
    // the text of "my.lib.dll" before its first dot.
    const CliRun run = RunCli({"extract", "my.lib.dll", "-o", "cli/"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "my.lib.dll: 3 icons, 3 written, 0 saves failed, 0 unreadable\n");
    EXPECT_EQ(run.err, "");

    IconSource source;
    IconPreview preview;
    SaveIconsOfFile(source, preview, folder / "my.lib.dll", folder / "loop", "my", 4, {});
    const auto names = IcoNames(folder / "cli");
    // ASSERT rather than EXPECT: the loop below compares file by file and would read missing files
    // if the names were wrong.
    ASSERT_EQ(names, (std::vector<std::string>{"my$0.ico", "my$1.ico", "my$2.ico"}));
    ASSERT_EQ(IcoNames(folder / "loop"), names);
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(folder / ("cli/" + name)), ReadFile(folder / ("loop/" + name))) << name;
}

// Without -o the icons go into the working directory; with "noext" there is no dot, so every name
// is just "$n.ico".
TEST(CliExtract, DefaultsToTheCurrentFolder)
{
    TestFolder folder;
    WriteFile(folder / "noext", ThreeIconLibrary());
    const CliRun run = RunCli({"extract", "noext"}, folder.path());
    EXPECT_EQ(run.status, 0);
    // A name without "." has an empty base, as in the window.
    EXPECT_EQ(IcoNames(folder.path()), (std::vector<std::string>{"$0.ico", "$1.ico", "$2.ico"}));
}

// Exit status 1 marks an input that could not be opened or read, and 2 marks a usage error. Only a
// fragment of standard error is checked, while standard output must match exactly, and here it is
// always empty.
TEST(CliExtract, StatusAndMessages)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    WriteFile(folder / "text.txt", {'h', 'i'});
    mkdir((folder / "sub").c_str(), 0755);
    // errContains is searched with find, so each case needs only a distinctive part of the
    // message.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string errContains;
    } cases[] = {
        {{"extract", "missing.exe"}, 1, "", "Cannot open file missing.exe"},
        {{"extract", "sub"}, 2, "", "sub is a folder: use extract-tree sub"},
        {{"extract", "text.txt"}, 1, "", "text.txt: not a Windows executable, library or icon file"},
        {{}, 2, "", "no command"},
        {{"convert-everything"}, 2, "", "unknown command"},
        {{"extract"}, 2, "", "needs a FILE"},
        {{"extract", "-", "-"}, 2, "", "- (standard input) is given more than once"},
        {{"extract", "lib.dll", "-o"}, 2, "", "needs a path"},
        {{"extract", "--bogus", "lib.dll"}, 2, "", "unknown option"},
        {{"list"}, 2, "", "needs a FILE"},
        {{"list", "missing.exe"}, 1, "", "Cannot open file missing.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_NE(run.err.find(c.errContains), std::string::npos) << run.err;
    }
    // None of the failing runs, including the ones that did find lib.dll, may leave an .ico
    // behind.
    EXPECT_EQ(IcoNames(folder.path()), std::vector<std::string>{});
}

// list prints the icon count on one line, then one tab-separated line per icon: its index, the
// image's sizes and depth, and whether the image is stored as bmp or png.
TEST(CliList, CountFirstThenOneLinePerIcon)
{
    TestFolder folder;
    Bytes bytes = ThreeIconLibrary();
    WriteFile(folder / "lib.dll", bytes);
    const CliRun run = RunCli({"list", "lib.dll"}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "3\n0\t32\t32\t24\tbmp\n1\t16\t16\t4\tbmp\n2\t48\t48\t32\tpng\n");

    // A PE with no icon groups prints only the count line "0".
    WriteFile(folder / "plain.dll", MakePe({}).bytes);
    EXPECT_EQ(RunCli({"list", "plain.dll"}, folder.path()).out, "0\n");
}

TEST(CliList, IconWithoutImageSaysNone)
{
    TestFolder folder;
    auto pe = MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {0, 0, 0}), 1)}}});
    Put32(pe.bytes, pe.groupNameEntries + 4, 0x80000000); // a loop: the group cannot be read
    WriteFile(folder / "bad.dll", pe.bytes);
    // The unreadable group is still counted and keeps its index, printed with "none" instead of
    // sizes rather than being dropped.
    EXPECT_EQ(RunCli({"list", "bad.dll"}, folder.path()).out, "1\n0\tnone\n");
}

// extract-tree recurses into sub but writes everything into one folder named by -o. notes.txt is
// counted as scanned (3 files) but not as a file with icons (2).
TEST(CliExtractTree, WalksTheTreeIntoOneFlatFolder)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "tree/sub").c_str(), 0755);
    mkdir((folder / "out").c_str(), 0755);
    WriteFile(folder / "tree/lib.dll", ThreeIconLibrary());
    WriteFile(folder / "tree/sub/TOOL.EXE", ThreeIconLibrary());
    WriteFile(folder / "tree/sub/notes.txt", {'x'});
    const CliRun run = RunCli({"extract-tree", "tree/", "-o", "out"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "tree/: 3 files scanned, 2 with icons, 6 icons written, 0 replaced an earlier one of this run, "
                       "0 saves failed, 0 unreadable\n"
                       "tree/: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 0 not listed\n");
    // Sorting is by byte value, so the upper-case TOOL names come before lib; the case of
    // "TOOL.EXE" is kept in the base.
    EXPECT_EQ(IcoNames(folder / "out"), (std::vector<std::string>{"TOOL$0.ico", "TOOL$1.ico", "TOOL$2.ico",
                                                                   "lib$0.ico", "lib$1.ico", "lib$2.ico"}));
    // Both files hold the same library bytes, so icons with the same index are identical whatever
    // the source file is called.
    EXPECT_EQ(ReadFile(folder / "out/lib$2.ico"), ReadFile(folder / "out/TOOL$2.ico"));

    // extract-tree given a plain file fails with status 1, while no argument at all is a usage
    // error (status 2).
    EXPECT_EQ(RunCli({"extract-tree", "tree/lib.dll"}, folder.path()).status, 1);
    EXPECT_EQ(RunCli({"extract-tree"}, folder.path()).status, 2);
}

// An icon file holding one 16 x 16 entry built by SolidDib, used wherever a convertible icon is
// needed.
Bytes RedIco()
{
    IconEntry e;
    e.width = e.height = 16;
    e.block = SolidDib(16, 24, {255, 0, 0});
    return MakeIco({e});
}

// The output of convert is named from the input's text before its first dot, so "a.b.ico" becomes
// "a.bmp". An existing folder given to -o receives that name, and any other -o value is taken as
// the file itself.
TEST(CliConvert, WritesWhatTheRenderingMakesUnderTheTreeName)
{
    TestFolder folder;
    WriteFile(folder / "a.b.ico", RedIco());
    mkdir((folder / "out").c_str(), 0755);
    const struct {
        std::vector<std::string> args;
        std::string written;
    } cases[] = {
        {{"convert", "a.b.ico"}, "a.bmp"},
        {{"convert", "a.b.ico", "-o", "out"}, "out/a.bmp"},
        {{"convert", "a.b.ico", "-o", "named.bmp"}, "named.bmp"},
    };
    // The expected bytes come from rendering the same file in-process at the layout preview size,
    // so the command line must write exactly what that renderer encodes.
    BitmapCanvas expected;
    RenderIconFile(expected, folder / "a.b.ico", LayoutPreviewWidth, LayoutPreviewHeight);
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadFile(folder / c.written), expected.EncodeBitmapFile()) << c.written;
    }
}

TEST(CliConvert, FailureWritesNothing)
{
    TestFolder folder;
    // Six header bytes with no entry data: the reader rejects it with "Icon image is not valid".
    WriteFile(folder / "cursor.ico", {0, 0, 2, 0, 1, 0});
    const CliRun broken = RunCli({"convert", "cursor.ico"}, folder.path());
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err, "brisvane-cli: cursor.ico: Icon image is not valid\n");
    WriteFile(folder / "text.txt", {'h', 'i'});
    const CliRun text = RunCli({"convert", "text.txt"}, folder.path());
    EXPECT_EQ(text.status, 1);
    // A text file fails earlier, in reading the stream, rather than as an invalid image.
    EXPECT_EQ(text.err, "brisvane-cli: text.txt: Stream read error\n");
    const CliRun missing = RunCli({"convert", "none.ico"}, folder.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "brisvane-cli: Cannot open file none.ico: No such file or directory\n");
    WriteFile(folder / "ok.ico", RedIco());
    // The -o value has no trailing slash and "nowhere" does not exist, so it is taken as a file
    // path and fails at creation.
    const CliRun uncreatable = RunCli({"convert", "ok.ico", "-o", "nowhere/x.bmp"}, folder.path());
    EXPECT_EQ(uncreatable.status, 1);
    EXPECT_EQ(uncreatable.err, "brisvane-cli: Cannot create file nowhere/x.bmp: No such file or directory\n");
    // Only the three inputs remain: no failure, whether of reading, opening or creating, leaves a
    // partial or empty output file.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"cursor.ico", "ok.ico", "text.txt"}));
}

// Without --keep-going, convert-tree stops at the first unreadable icon. With it, the walk goes on
// and converts the rest, but the run still ends with status 1 because one file was unreadable.
TEST(CliConvertTree, StopsAtABrokenIconUnlessToldToGoOn)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "tree/sub").c_str(), 0755);
    mkdir((folder / "out").c_str(), 0755);
    WriteFile(folder / "tree/broken.ico", {0, 0, 2, 0, 1, 0});
    WriteFile(folder / "tree/sub/fine.ico", RedIco());
    const CliRun stopped = RunCli({"convert-tree", "tree", "-o", "out"}, folder.path());
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.err, "brisvane-cli: tree/broken.ico: Icon image is not valid\n");
    EXPECT_EQ(IcoNames(folder / "out"), std::vector<std::string>{});
    // broken.ico sits in the tree's top folder and is met before sub, so fine.bmp not existing
    // shows the first run stopped rather than skipping.
    EXPECT_FALSE(std::ifstream(folder / "out/fine.bmp").good());

    // The same output folder is reused: the stopped run wrote nothing into it, so the counts here
    // are this run's alone.
    const CliRun going = RunCli({"convert-tree", "tree", "-o", "out", "--keep-going"}, folder.path());
    EXPECT_EQ(going.status, 1);
    EXPECT_EQ(going.out, "tree: 2 files scanned, 1 converted, 0 replaced an earlier one of this run, 0 saves failed, "
                         "1 unreadable\n"
                         "tree: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 0 not listed\n");
    EXPECT_EQ(ReadFile(folder / "out/fine.bmp").size(), 2102u);
}

// Help goes to standard output with status 0, even when it follows an unknown command such as
// "bogus".
TEST(Cli, HelpAndVersion)
{
    TestFolder folder;
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"bogus", "--help"}}) {
        const CliRun run = RunCli(args, folder.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("Usage: brisvane-cli COMMAND"), std::string::npos);
    }
    const CliRun version = RunCli({"--version"}, folder.path());
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 succeeds only if the output starts with "brisvane-cli ".
    EXPECT_EQ(version.out.rfind("brisvane-cli ", 0), 0u);
}

// A block no reader accepts: its header claims 12 bytes.
Bytes UnreadableBlock()
{
    // A valid block whose first 32-bit field is then overwritten with 12.
    Bytes block = SolidDib(32, 4, {1, 2, 3});
    Put32(block, 0, 12);
    return block;
}

// An icon that is counted but whose image cannot be read fails the run with status 1 in every
// command, and each command prints the same "no readable image" line for it.
TEST(CliExtract, ACountedIconWithoutAReadableImageIsAFailure)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    WriteFile(folder / "bad.ico", MakeIco({Entry(UnreadableBlock(), 1)}));
    WriteFile(folder / "false.bin", {'A', 'B', 1, 0, 1, 0, 'h', 'e', 'l', 'l', 'o'});
    // Group 1 holds a readable image and group 2 only the unreadable block, so index 0 is written
    // and index 1 is reported.
    WriteFile(folder / "tree/gap.dll", MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 24, {255, 0, 0}), 1)}},
                                               {FixtureName{2, {}}, {Entry(UnreadableBlock(), 2)}}})
                                           .bytes);
    const struct {
        std::vector<std::string> args;
        std::string outStart;
        std::string err;
    } cases[] = {
        {{"extract", "bad.ico"}, "bad.ico: 1 icon, 0 written, 0 saves failed, 1 unreadable\n",
         "brisvane-cli: bad.ico: icon 0: no readable image\n"},
        {{"list", "bad.ico"}, "1\n0\tnone\n", "brisvane-cli: bad.ico: icon 0: no readable image\n"},
        // Any file with 01 00 at offset 2 counts one icon by the count rule: list says so as extract does.
        {{"extract", "false.bin"}, "false.bin: 1 icon, 0 written, 0 saves failed, 1 unreadable\n",
         "brisvane-cli: false.bin: icon 0: no readable image\n"},
        {{"list", "false.bin"}, "1\n0\tnone\n", "brisvane-cli: false.bin: icon 0: no readable image\n"},
        {{"list", "tree/gap.dll"}, "2\n0\t32\t32\t24\tbmp\n1\tnone\n",
         "brisvane-cli: tree/gap.dll: icon 1: no readable image\n"},
        {{"extract", "tree/gap.dll"}, "tree/gap.dll: 2 icons, 1 written, 0 saves failed, 1 unreadable\n",
         "brisvane-cli: tree/gap.dll: icon 1: no readable image\n"},
        {{"extract-tree", "tree"},
         "tree: 1 files scanned, 1 with icons, 1 icons written, 0 replaced an earlier one of this run, 0 saves failed, "
         "1 unreadable\n",
         "brisvane-cli: tree/gap.dll: icon 1: no readable image\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 1);
        // Only the start of standard output is compared, because extract-tree follows its counts
        // with a second summary line about folders.
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(run.err, c.err);
    }
}

// A tree root that is itself a symbolic link is walked through, while the link "back" inside it is
// not entered. The summary line repeats the root exactly as typed, with or without its slash.
TEST(CliTrees, ARootThatIsALinkIsFollowedAndLinksBelowItAreNot)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "elsewhere").c_str(), 0755);
    WriteFile(folder / "tree/lib.dll", ThreeIconLibrary());
    WriteFile(folder / "tree/x.ico", RedIco());
    WriteFile(folder / "elsewhere/other.dll", ThreeIconLibrary());
    WriteFile(folder / "elsewhere/y.ico", RedIco());
    symlink("tree", (folder / "link").c_str());
    symlink("../elsewhere", (folder / "tree/back").c_str());
    for (const std::string root : {"link", "link/"})
        for (const std::string command : {"extract-tree", "convert-tree"}) {
            SCOPED_TRACE(command + " " + root);
            const std::string out = folder / "out";
            // The output folder is emptied and recreated for each of the four runs, so `written`
            // shows one run's files only.
            std::filesystem::remove_all(out);
            mkdir(out.c_str(), 0755);
            const CliRun run = RunCli({command, root, "-o", "out"}, folder.path());
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.out.find(root + ": 2 files scanned, "), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(root + ": 1 folders not entered (0 hidden, 0 read-only, 1 links, 0 mount points)"),
                      std::string::npos) << run.out;
            std::vector<std::string> written;
            for (const auto& entry : std::filesystem::directory_iterator(out))
                written.push_back(entry.path().filename().string());
            std::sort(written.begin(), written.end());
            // extract-tree takes only lib.dll, not the icon file, and convert-tree takes only
            // x.ico; nothing from "elsewhere" appears, proving the link was not followed.
            const std::vector<std::string> expected =
                command == "extract-tree" ? std::vector<std::string>{"lib$0.ico", "lib$1.ico", "lib$2.ico"}
                                          : std::vector<std::string>{"x.bmp"};
            EXPECT_EQ(written, expected);
        }
}

// The top folder and sub both hold lib.dll and x.ico, so the second copy overwrites the names the
// first one wrote. extract-tree counts 3 replacements (lib$0..2) and convert-tree counts 1
// (x.bmp). The hidden, read-only and link folders are each counted once as not entered.
TEST(CliTrees, SummariesCountFoldersNotEnteredAndSavesOverThisRunsFiles)
{
    TestFolder folder;
    for (const char* dir : {"tree", "tree/sub", "tree/.hidden", "tree/ro", "out"})
        mkdir((folder / dir).c_str(), 0755);
    for (const char* dir : {"tree", "tree/sub", "tree/.hidden", "tree/ro"}) {
        WriteFile(folder / dir + "/lib.dll", ThreeIconLibrary());
        WriteFile(folder / dir + "/x.ico", RedIco());
    }
    // A folder without write permission is not entered, and is counted as read-only.
    chmod((folder / "tree/ro").c_str(), 0555);
    // "ln" points at sub; entering it would make sub's files count twice.
    symlink("sub", (folder / "tree/ln").c_str());
    const std::string folders =
        "tree: 3 folders not entered (1 hidden, 1 read-only, 1 links, 0 mount points), 0 not listed\n";
    const struct {
        std::string command;
        std::string out;
        std::vector<std::string> verboseLines;
    } cases[] = {
        {"extract-tree",
         "tree: 4 files scanned, 2 with icons, 6 icons written, 3 replaced an earlier one of this run, 0 saves failed, "
         "0 unreadable\n" + folders,
         {"out/lib$0.ico <- tree/lib.dll\n", "out/lib$2.ico <- tree/sub/lib.dll, replacing the one from tree/lib.dll\n",
          "tree/.hidden: not entered (hidden)\n", "tree/ro: not entered (read-only)\n", "tree/ln: not entered (link)\n"}},
        {"convert-tree",
         "tree: 4 files scanned, 2 converted, 1 replaced an earlier one of this run, 0 saves failed, 0 unreadable\n" +
             folders,
         {"out/x.bmp <- tree/x.ico\n", "out/x.bmp <- tree/sub/x.ico, replacing the one from tree/x.ico\n",
          "tree/ln: not entered (link)\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const CliRun run = RunCli({c.command, "tree", "-o", "out"}, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        // With -v, one line per write, replacement and skipped folder comes before the same
        // summary.
        const CliRun verbose = RunCli({c.command, "tree", "-o", "out", "-v"}, folder.path());
        EXPECT_EQ(verbose.status, 0);
        for (const std::string& line : c.verboseLines)
            EXPECT_NE(verbose.out.find(line), std::string::npos) << line;
        // The verbose output must end with exactly the plain run's summary, so -v only adds lines
        // before it.
        EXPECT_EQ(verbose.out.substr(verbose.out.size() - c.out.size()), c.out);
    }
    // The write bit is given back so the folder's files can be removed afterwards.
    chmod((folder / "tree/ro").c_str(), 0755);
}

// A folder the walk enters but cannot list is reported on standard error and counted as "not
// listed", and the run fails even though nothing else went wrong.
TEST(CliTrees, AFolderThatCannotBeListedIsReportedAndFails)
{
    TestFolder folder;
    // withoutRoot is used below because root can list a folder whatever its mode. These modes let
    // another user reach the test folder and write into "out".
    chmod(folder.path().c_str(), 0755);
    for (const char* dir : {"tree", "tree/locked", "out"})
        mkdir((folder / dir).c_str(), 0755);
    chmod((folder / "out").c_str(), 0777);
    WriteFile(folder / "tree/locked/lib.dll", ThreeIconLibrary());
    chmod((folder / "tree/locked").c_str(), 0333); // writable, so the walk queues it, but not readable
    for (const std::string command : {"extract-tree", "convert-tree"}) {
        SCOPED_TRACE(command);
        RunOptions options;
        options.withoutRoot = true;
        // Both commands must give the same message and count for the same unlistable folder.
        const CliRun run = RunCli({command, "tree", "-o", "out"}, folder.path(), options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "brisvane-cli: tree/locked: cannot list the folder: Permission denied\n");
        EXPECT_NE(run.out.find("tree: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 1 not listed\n"),
                  std::string::npos) << run.out;
    }
    // The read bit is restored so the folder's contents can be listed and removed again.
    chmod((folder / "tree/locked").c_str(), 0755);
}

// A program or library the walk takes but cannot open is reported and fails the run, as
// convert-tree and extract report theirs; a FIFO stays skipped without a word. With --any-name,
// where every file is tried, the same, as grep -r reports the files it cannot read.
struct Unopenable {
    const char* name;
    std::vector<std::string> options;
    int status;
    std::string err, counts;
};

// Parameterised over the kinds of extraction, so each must report the unopenable file in the same
// way.
class CliTreeUnopenable : public ::testing::TestWithParam<Unopenable> {};

TEST_P(CliTreeUnopenable, IsReportedAsUnreadable)
{
    const Unopenable& c = GetParam();
    TestFolder folder;
    chmod(folder.path().c_str(), 0755);
    for (const char* dir : {"tree", "out"})
        mkdir((folder / dir).c_str(), 0755);
    chmod((folder / "out").c_str(), 0777);
    WriteFile(folder / "tree/lib.dll", PointerLibrary());
    WriteFile(folder / "tree/locked.dll", PointerLibrary());
    // Mode 0 makes locked.dll unopenable for the non-root run while it is still listed and
    // counted.
    chmod((folder / "tree/locked.dll").c_str(), 0);
    // Opening a FIFO for reading would wait for a writer. pipe.dll must be skipped without a
    // message, yet it is among the 3 files scanned.
    ASSERT_EQ(mkfifo((folder / "tree/pipe.dll").c_str(), 0666), 0);
    std::vector<std::string> args = {"extract-tree", "tree", "-o", "out"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunOptions options;
    options.withoutRoot = true;
    const CliRun run = RunCli(args, folder.path(), options);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    // The folder summary is the same for every kind: nothing here is a folder that was skipped or
    // could not be listed.
    EXPECT_EQ(run.out, "tree: 3 files scanned, " + c.counts +
                           "\ntree: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 0 not listed\n");
}

// Every kind must print this one line for locked.dll and nothing for the FIFO.
const std::string LockedReported = "brisvane-cli: Cannot open file tree/locked.dll: Permission denied\n";

// The last lambda names each instance from its `name` field, which therefore has to be a valid
// test-name fragment. Cursor and animation runs count "cursors" or "animations" where icon runs
// count "icons".
INSTANTIATE_TEST_SUITE_P(
    Kinds, CliTreeUnopenable,
    ::testing::Values(
        Unopenable{"Icons", {}, 1, LockedReported,
                   "1 with icons, 1 icons written, 0 replaced an earlier one of this run, 0 saves failed, 1 unreadable"},
        Unopenable{"Png", {"--png"}, 1, LockedReported,
                   "1 with icons, 1 icons written, 0 replaced an earlier one of this run, 0 saves failed, 1 unreadable"},
        Unopenable{"Cursors", {"--cursors", "--original"}, 1, LockedReported,
                   "1 with cursors, 2 cursors written, 0 replaced an earlier one of this run, 0 saves failed, "
                   "1 unreadable"},
        Unopenable{"AnyName", {"--any-name"}, 1, LockedReported,
                   "1 read by content, 0 not Windows executables or icon files, 1 with icons, 1 icons written, "
                   "0 replaced an earlier one of this run, 0 saves failed, 1 unreadable"},
        Unopenable{"CursorsAnyName", {"--cursors", "--original", "--any-name"}, 1, LockedReported,
                   "1 with cursors, 2 cursors written, 0 replaced an earlier one of this run, 0 saves failed, "
                   "1 unreadable"},
        Unopenable{"AnimatedAnyName", {"--animated", "--png", "--any-name"}, 1, LockedReported,
                   "1 with animations, 2 animations written, 0 replaced an earlier one of this run, 0 saves failed, "
                   "1 unreadable"}),
    [](const ::testing::TestParamInfo<Unopenable>& info) { return std::string(info.param.name); });

// A missing or non-folder output path fails with status 1 before any input is read, so standard
// output stays empty. For convert only a trailing slash makes -o a folder.
TEST(CliOutputFolder, CheckedOnceBeforeAnyWork)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    WriteFile(folder / "tree/lib.dll", ThreeIconLibrary());
    WriteFile(folder / "tree/x.ico", RedIco());
    WriteFile(folder / "plain", {'x'});
    const std::string missing = "brisvane-cli: nowhere: output folder: No such file or directory\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"extract", "lib.dll", "-o", "nowhere"}, missing},
        {{"extract-tree", "tree", "-o", "nowhere"}, missing},
        {{"convert-tree", "tree", "-o", "nowhere"}, missing},
        {{"convert", "tree/x.ico", "-o", "nowhere/"}, "brisvane-cli: nowhere/: output folder: No such file or directory\n"},
        {{"extract", "lib.dll", "-o", "plain"}, "brisvane-cli: plain: output folder: Not a directory\n"},
    };
    for (const auto& c : cases) {
        // args[3] is the -o value in every case of this table.
        SCOPED_TRACE(c.args[0] + " -o " + c.args[3]);
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// After "--", "-h" is a file name rather than help. An option's value may itself start with "-",
// as "-o -h" shows.
TEST(CliArguments, OptionsEndAtTheDoubleDash)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    mkdir((folder / "o").c_str(), 0755);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"extract", "-o", "o", "--", "-h"}, 1, "", "brisvane-cli: Cannot open file -h: No such file or directory\n"},
        {{"list", "--", "-h"}, 1, "", "brisvane-cli: Cannot open file -h: No such file or directory\n"},
        {{"list", "--", "lib.dll"}, 0, "3\n0\t32\t32\t24\tbmp\n1\t16\t16\t4\tbmp\n2\t48\t48\t32\tpng\n", ""},
        {{"extract", "-o", "-h", "lib.dll"}, 1, "", "brisvane-cli: -h: output folder: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    // list takes no -o, so giving one is a usage error.
    EXPECT_EQ(RunCli({"list", "-o", "o", "lib.dll"}, folder.path()).status, 2);
}

TEST(CliArguments, AFailedWriteToStandardOutputIsAFailure)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    RunOptions full;
    // Every write to /dev/full fails with "No space left on device", so any output at all must
    // turn into status 1 with this message, even for --help and --version.
    full.stdoutPath = "/dev/full";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list", "lib.dll"}, {"extract", "lib.dll"}, {"--help"}, {"--version"}}) {
        SCOPED_TRACE(args[0]);
        const CliRun run = RunCli(args, folder.path(), full);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("brisvane-cli: standard output: Stream write error: No space left on device\n"),
                  std::string::npos)
            << run.err;
    }
}

// Past the file-size limit the save fails with its message, and nothing is left behind.
TEST(CliConvert, AFileSizeLimitIsAWriteErrorNotADeath)
{
    // A file-size limit far below the bitmap's size: the save must fail with status 1 and its
    // write-error message, not end the process by a signal.
    TestFolder folder;
    WriteFile(folder / "red.ico", RedIco());
    RunOptions options;
    options.fileSizeLimit = 1024;
    const CliRun run = RunCli({"convert", "red.ico", "-o", "red.bmp"}, folder.path(), options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Stream write error"), std::string::npos) << run.err;
    // The partly written red.bmp must not remain.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"red.ico"}));
}

// --- full-quality exports ----------------------------------------------------------------------

// Each run is a usage error: exit status 2 and the hint to --help.
void ExpectUsageErrors(const std::vector<std::vector<std::string>>& cases, const std::string& cwd)
{
    // The "--help" hint is required on standard error as well as status 2, so every rejected
    // combination tells the user where to look.
    for (const auto& args : cases) {
        SCOPED_TRACE(CommandLine(args));
        const CliRun run = RunCli(args, cwd);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Try 'brisvane-cli --help'"), std::string::npos) << run.err;
    }
}

// Like IcoNames, but for any extension; `extension` must include its leading dot, as in ".png".
std::vector<std::string> NamesEndingIn(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == extension)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// How many \uXXXX escapes of `json` are surrogates without their other half: strict readers
// (jq) refuse a document holding one.
int LoneSurrogates(const std::string& json)
{
    int lone = 0;
    const auto unitAt = [&](size_t at) -> long {
        if (at + 6 > json.size() || json.compare(at, 2, "\\u") != 0)
            return -1;
        return std::stol(json.substr(at + 2, 4), nullptr, 16);
    };
    for (size_t at = 0; at < json.size(); ++at) {
        if (json[at] == '\\' && at + 1 < json.size() && json[at + 1] == '\\') {
            ++at; // an escaped backslash: no escape follows it
            continue;
        }
        const long unit = unitAt(at);
        // A high surrogate (D800-DBFF) counts as paired only when the escape right after it is a
        // low one (DC00-DFFF). Adding 6 jumps to that second escape, which the loop's ++at then
        // steps past.
        if (unit >= 0xD800 && unit < 0xDC00) {
            const long next = unitAt(at + 6);
            if (next >= 0xDC00 && next < 0xE000)
                at += 6;
            else
                ++lone;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            ++lone;
        }
    }
    return lone;
}

// A name that is no valid Unicode (a PE name holding half a surrogate pair) is given with U+FFFD
// in its place, and its code units as stored beside it, so that every JSON reader reads the
// listing and no unit is lost; a valid name, a pair included, stands alone.
TEST(CliExport, JsonNamesAreValidUnicodeWithTheStoredUnitsBeside)
{
    TestFolder folder;
    // One group entry holding a single 16 x 16 image with the given id.
    const auto icon = [](uint16_t id) { return std::vector<IconEntry>{Entry(SolidDib(16, 4, {0, 0, 255}), id, 16, 16)}; };
    PeOptions options;
    CursorEntry arrow;
    arrow.block = SolidDib(32, 1, {0, 0, 0});
    // The cursor group's name ends in a lone high surrogate, so cursor names are checked as well
    // as icon names.
    options.cursorGroups = {{FixtureName{0, std::u16string{u'P', char16_t(0xDBFF)}}, {arrow}}};
    WriteFile(folder / "names.dll", MakePe({{FixtureName{0, std::u16string{u'A', char16_t(0xD800)}}, icon(1)},
                                            {FixtureName{0, std::u16string{char16_t(0xDC00), u'B'}}, icon(2)},
                                            {FixtureName{0, u"\U0001F600"}, icon(3)},
                                            {FixtureName{0, u"MAIN"}, icon(4)}},
                                           options)
                                         .bytes);
    // The JSON listing must hold no lone surrogate even though three of the stored names do.
    const CliRun run = RunCli({"list", "--json", "names.dll"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LoneSurrogates(run.out), 0) << run.out;
    // nameUtf16 gives the stored units in decimal: 55296 is 0xD800, 56320 is 0xDC00 and 56319 is
    // 0xDBFF. The valid pair and "MAIN" carry no nameUtf16.
    for (const char* named :
         {"\"name\": \"A\\ufffd\", \"nameUtf16\": [65, 55296], \"language\"",
          "\"name\": \"\\ufffdB\", \"nameUtf16\": [56320, 66], \"language\"",
          "\"name\": \"\\ud83d\\ude00\", \"language\"", "\"name\": \"MAIN\", \"language\"",
          "\"type\": \"cursor\", \"index\": 0, \"name\": \"P\\ufffd\", \"nameUtf16\": [80, 56319], \"language\""})
        EXPECT_NE(run.out.find(named), std::string::npos) << named << "\n" << run.out;
}

// Each kind of executable and an icon file, through both exports and the JSON listing.
TEST(CliExport, OriginalPngAndJsonOnEveryKindOfInput)
{
    // One group named by the number 5, holding two images with ids 1 and 2.
    const std::vector<GroupResource> groups{
        {FixtureName{5, {}}, {Entry(SolidDib(16, 4, {255, 0, 0}), 1), Entry(SolidDib(32, 32, {0, 0, 255}), 2)}}};
    PeOptions plus;
    plus.pe32Plus = true;
    const struct {
        const char* file;
        Bytes bytes;
        const char* name;
    } inputs[] = {{"a.dll", MakePe(groups).bytes, "5"},
                  {"b.exe", MakePe(groups, plus).bytes, "5"},
                  {"c.exe", MakeNe(groups), "5"},
                  {"d.ico", MakeIco(groups[0].entries), "1"}};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.file);
        TestFolder folder;
        WriteFile(folder / input.file, input.bytes);
        // The base is the input's first character ("a.dll" gives "a"), which every file name here
        // makes equal to the text before its dot.
        const std::string base(input.file, 1);
        CliRun run = RunCli({"extract", input.file, "--original"}, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string(input.file) + ": 1 icon, 1 written, 0 saves failed, 0 unreadable\n");
        const Bytes ico = ReadFile(folder / (base + "$0.ico"));
        // An ICO file's image count sits at byte offset 4. With --original both images of the
        // group are kept.
        EXPECT_EQ(Get16(ico, 4), 2);
        // --png with --size 8 writes one PNG of width 8, whatever the sizes of the source images.
        run = RunCli({"extract", "--png", input.file, "--size", "8"}, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        const Bytes png = ReadFile(folder / (base + "$0.png"));
        EXPECT_EQ(Get32(png, 16), 0x08000000u); // width 8, big-endian
        run = RunCli({"list", "--json", input.file}, folder.path());
        EXPECT_EQ(run.status, 0);
        // The number name is written unquoted. An icon file has no group names, and its listing
        // gives 1 instead.
        EXPECT_EQ(run.out.rfind(std::string("[\n {\"index\": 0, \"name\": ") + input.name + ",", 0), 0u) << run.out;
    }
}

// Like an icon without a readable image in the plain extraction: reported, and a failure.
TEST(CliExport, GroupWithNothingToWriteIsReported)
{
    TestFolder folder;
    // Entry({}, 7) gives the group an image with an empty block, so --png has nothing it can
    // encode.
    WriteFile(folder / "lib.dll", MakePe({{FixtureName{1, {}}, {Entry({}, 7)}}}).bytes);
    const CliRun run = RunCli({"extract", "lib.dll", "--png"}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "lib.dll: 1 icon, 0 written, 0 saves failed, 1 unreadable\n");
    EXPECT_EQ(run.err, "brisvane-cli: lib.dll: icon 0: no image to write\n");
    // The failure must leave no PNG, not even an empty one.
    EXPECT_EQ(NamesEndingIn(folder.path(), ".png"), std::vector<std::string>{});
}

// skip.ico holds library bytes, but its .ico name keeps it out: it is among the 3 scanned files
// but not among the 2 with icons.
TEST(CliExport, TreeExportsEveryLibraryFlat)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "tree/sub").c_str(), 0755);
    mkdir((folder / "out").c_str(), 0755);
    WriteFile(folder / "tree/one.dll", ThreeIconLibrary());
    WriteFile(folder / "tree/sub/two.exe", ThreeIconLibrary());
    WriteFile(folder / "tree/sub/skip.ico", ThreeIconLibrary());
    const CliRun run = RunCli({"extract-tree", "tree", "--png", "-o", "out"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "tree: 3 files scanned, 2 with icons, 6 icons written, 0 replaced an earlier one of this run, "
                       "0 saves failed, 0 unreadable\n"
                       "tree: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 0 not listed\n");
    EXPECT_EQ(NamesEndingIn(folder / "out", ".png"),
              (std::vector<std::string>{"one$0.png", "one$1.png", "one$2.png", "two$0.png", "two$1.png", "two$2.png"}));
}

// --png and --original exclude each other, --size needs --png and must lie between 1 and 1024,
// --json belongs to list only, and convert takes none of these.
TEST(CliExport, OptionsThatDoNotGoTogetherAreUsageErrors)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    const std::vector<std::vector<std::string>> cases{
        {"extract", "lib.dll", "--original", "--png"},
        {"extract", "lib.dll", "--size", "32"},
        {"extract", "lib.dll", "--original", "--size", "32"},
        {"extract", "lib.dll", "--png", "--size", "0"},
        {"extract", "lib.dll", "--png", "--size", "1025"},
        {"extract", "lib.dll", "--png", "--size"},
        {"extract", "lib.dll", "--json"},
        {"extract-tree", ".", "--json"},
        {"list", "lib.dll", "--json", "--png"},
        {"list", "lib.dll", "--original"},
        {"convert", "lib.dll", "--png"},
    };
    ExpectUsageErrors(cases, folder.path());
    // No rejected combination may write anything before its arguments are checked.
    EXPECT_EQ(NamesEndingIn(folder.path(), ".png"), std::vector<std::string>{});
    EXPECT_EQ(NamesEndingIn(folder.path(), ".ico"), std::vector<std::string>{});
}

// --- choosing groups and languages ------------------------------------------------------------

std::vector<std::string> AllNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != "lib.dll")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each run in a folder of its own: what it writes keeps the name of a whole run.
TEST(CliChoice, GroupAndLanguageChooseWhatIsWritten)
{
    using Names = std::vector<std::string>;
    // `written` is the exact set of new entries and `err` is a fragment of standard error.
    const struct {
        std::vector<std::string> args;
        int status;
        Names written;
        std::string err; // a part of standard error
    } cases[] = {
        {{"extract", "lib.dll", "--png", "--size", "48", "--group", "MAINICON", "--lang", "1033"}, 0, {"lib$0.png"}, ""},
        {{"extract", "lib.dll", "--png", "--group=mainicon"}, 0, {"lib$0.png"}, ""},
        {{"extract", "lib.dll", "--group", "100"}, 0, {"lib$1.ico"}, ""},
        {{"extract", "lib.dll", "--original", "--group", "#4"}, 0, {"lib$3.ico"}, ""},
        {{"extract", "lib.dll", "--group", "MainIcon", "--lang", "0x407"}, 0, {"lib$0.ico"}, ""},
        {{"extract", "lib.dll", "--png", "--lang", "1031"}, 0, {"lib$0.png"},
         "lib.dll: icon 1: group 100 has no language 1031 (0x0407), skipped\n"},
        {{"extract", "lib.dll", "--group", "OTHER"}, 1, {}, "brisvane-cli: lib.dll: no icon group OTHER\n"},
        {{"extract", "lib.dll", "--group", "100", "--lang", "2052"}, 1, {},
         "brisvane-cli: lib.dll: no icon group 100 in language 2052 (0x0804)\n"},
        {{"list", "lib.dll", "--group", "#5"}, 1, {}, "no icon group #5"},
        {{"thumbnail", "--group", "MAINICON", "--lang", "1033", "lib.dll", "t.png"}, 0, {"t.png"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        TestFolder folder;
        WriteFile(folder / "lib.dll", LanguageLibrary());
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(AllNames(folder.path()), c.written);
        // find("") always returns 0, so for an empty `err` this check passes trivially, and the
        // check below then requires standard error to be empty.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
    // The 48 x 48 image of the en-US icon, which the first language does not have.
    TestFolder folder;
    WriteFile(folder / "lib.dll", LanguageLibrary());
    // Case 0 asks for en-US (1033) and a size of 48.
    RunCli(cases[0].args, folder.path());
    EXPECT_EQ(Get32(ReadFile(folder / "lib$0.png"), 16), 0x30000000u); // width 48, big-endian
}

// A group whose name cannot be read is saved by every kind of extraction, under the same index.
TEST(CliChoice, EveryExtractionWritesTheSameGroups)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", LanguageLibrary());
    EXPECT_EQ(RunCli({"extract", "lib.dll"}, folder.path()).status, 0);
    EXPECT_EQ(RunCli({"extract", "lib.dll", "--png"}, folder.path()).status, 0);
    EXPECT_EQ(NamesEndingIn(folder.path(), ".ico"), (std::vector<std::string>{"lib$0.ico", "lib$1.ico", "lib$2.ico", "lib$3.ico"}));
    EXPECT_EQ(NamesEndingIn(folder.path(), ".png"), (std::vector<std::string>{"lib$0.png", "lib$1.png", "lib$2.png", "lib$3.png"}));
    const CliRun list = RunCli({"list", "lib.dll", "--json"}, folder.path());
    EXPECT_EQ(list.status, 0);
    // Group 2 appears in the JSON with a null name yet still with its language and images.
    EXPECT_NE(list.out.find("{\"index\": 2, \"name\": null, \"language\": 1033, \"images\": [{\"id\": 8,"),
              std::string::npos) << list.out;
    // A group with several languages lists each one with its own images, 1031 before 1033.
    EXPECT_NE(list.out.find("\"languages\": [{\"language\": 1031, \"images\": [{\"id\": 1, "), std::string::npos);
    EXPECT_NE(list.out.find("]}, {\"language\": 1033, \"images\": [{\"id\": 3, "), std::string::npos);
}

// An empty or overlong group name, "#" followed by zero, a negative number or a non-number, a
// missing value, and a language above 0xFFFF or not a number are all usage errors. extract-tree
// accepts no --group, and convert accepts no --lang.
TEST(CliChoice, BadChoicesAreUsageErrors)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", LanguageLibrary());
    ExpectUsageErrors({{"extract", "lib.dll", "--group", ""},
                       {"extract", "lib.dll", "--group", "#0"},
                       {"extract", "lib.dll", "--group", "#-1"},
                       {"extract", "lib.dll", "--group", "#x"},
                       {"extract", "lib.dll", "--group", std::string(300, 'A')},
                       {"extract", "lib.dll", "--group"},
                       {"extract", "lib.dll", "--lang", "99999999"},
                       {"extract", "lib.dll", "--lang", "junk"},
                       {"list", "lib.dll", "--lang", "0x10000"},
                       {"extract-tree", ".", "--group", "1"},
                       {"convert", "lib.dll", "--lang", "0"}},
                      folder.path());
    // Not even an empty file may be created by a run rejected at its arguments.
    EXPECT_EQ(AllNames(folder.path()), std::vector<std::string>{});
}

// --- thumbnails --------------------------------------------------------------------------------

uint32_t BigEndian32(const Bytes& bytes, size_t at)
{
    // PNG stores its header fields most significant byte first; .at is used so that a short file
    // is caught when read.
    return uint32_t{bytes.at(at)} << 24 | uint32_t{bytes.at(at + 1)} << 16 | uint32_t{bytes.at(at + 2)} << 8 |
           bytes.at(at + 3);
}

// As the thumbnailer entry's Exec line runs it, and with the other spellings of the size.
TEST(CliThumbnail, WritesAnRgbaPngNoLargerThanTheSize)
{
    // The size given to thumbnail is an upper bound. A 32 x 32 icon stays 32 at 128, and 48 stays
    // 48 at 256. Sizes below the image scale it down, so 32 becomes 16 and 48 becomes 24. The size
    // may come before or after the paths, or after "--".
    TestFolder folder;
    WriteFile(folder / "lib.dll", ThreeIconLibrary()); // first group: one 32 x 32 image
    WriteFile(folder / "icon.ico", MakeIco({Entry(SolidDib(48, 8, {0, 0, 255}), 1)}));
    const struct {
        std::vector<std::string> args;
        const char* output;
        uint32_t side;
    } cases[] = {
        {{"thumbnail", "-s", "128", folder / "lib.dll", folder / "a.png"}, "a.png", 32},
        {{"thumbnail", "lib.dll", "b.png"}, "b.png", 32},
        {{"thumbnail", "--size", "16", "lib.dll", "c.png"}, "c.png", 16},
        {{"thumbnail", "icon.ico", "--size=24", "d.png"}, "d.png", 24},
        {{"thumbnail", "-s", "256", "--", "icon.ico", "e.png"}, "e.png", 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        const Bytes png = ReadFile(folder / c.output);
        // 26 bytes reach the colour-type byte at index 25, so the reads below stay inside the
        // file.
        ASSERT_GE(png.size(), 26u);
        EXPECT_EQ(BigEndian32(png, 16), c.side); // IHDR width
        EXPECT_EQ(BigEndian32(png, 20), c.side); // height
        EXPECT_EQ(png[24], 8);                   // bits a sample
        EXPECT_EQ(png[25], 6);                   // RGBA
    }
}

// No icon: status 1 and no file, and an earlier file of that name stays as it was, so the file
// manager keeps its generic icon.
TEST(CliThumbnail, NoReadableIconWritesNothing)
{
    // Each failure must leave no new file, and an existing output file must stay as it was, even
    // when it is the one named as output.
    TestFolder folder;
    WriteFile(folder / "notes.txt", Bytes{'h', 'i'});
    WriteFile(folder / "plain.dll", MakePe({}).bytes);
    WriteFile(folder / "earlier.png", Bytes{'o', 'l', 'd'});
    const struct {
        const char* input;
        const char* output;
        std::string err;
    } cases[] = {
        {"notes.txt", "new.png", "brisvane-cli: notes.txt: not a Windows executable, library or icon file\n"},
        {"plain.dll", "new.png", "brisvane-cli: plain.dll: no readable icon\n"},
        {"plain.dll", "earlier.png", "brisvane-cli: plain.dll: no readable icon\n"},
        {"missing.dll", "new.png", "brisvane-cli: Cannot open file missing.dll: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const CliRun run = RunCli({"thumbnail", "-s", "128", c.input, c.output}, folder.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        // new.png is never created by any case, whether the input is missing, unreadable, or has
        // no readable icon.
        EXPECT_FALSE(std::filesystem::exists(folder / "new.png"));
        EXPECT_EQ(ReadFile(folder / "earlier.png"), (Bytes{'o', 'l', 'd'}));
    }
}

TEST(CliThumbnail, UsageErrors)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    // thumbnail needs exactly an input and an output path; the size must be a whole number in
    // range, with 0 and 65536 rejected; and -o is not an option of this command.
    const std::vector<std::vector<std::string>> cases{
        {"thumbnail", "lib.dll"},
        {"thumbnail", "lib.dll", "a.png", "b.png"},
        {"thumbnail", "-s", "0", "lib.dll", "a.png"},
        {"thumbnail", "-s", "12x", "lib.dll", "a.png"},
        {"thumbnail", "-s", "65536", "lib.dll", "a.png"},
        {"thumbnail", "lib.dll", "a.png", "-s"},
        {"thumbnail", "-o", "x", "lib.dll", "a.png"},
    };
    ExpectUsageErrors(cases, folder.path());
    EXPECT_EQ(NamesEndingIn(folder.path(), ".png"), std::vector<std::string>{});
}

} // namespace
} // namespace brisvane
