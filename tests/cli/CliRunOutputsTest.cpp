// What one run writes against what it reads and wrote: outputs of one base name from several
// files, an output that is the input itself, and the output folder inside the tree a run walks.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "RunCli.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;
using testing::NamesIn;
using testing::TestFolder;
using namespace clitest;

// Names each parameterised case after its name field, so gtest reports a case such as
// Kinds/Cursors; the four suites below all use it, which needs each name to be distinct and made
// only of letters, digits and underscores.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// One solid red image, used as an input that reads as an icon; the ConvertUnderItsOwnName case
// also stores it under a .bmp name.
Bytes RedIco()
{
    return MakeIco({Entry(SolidDib(16, 24, {255, 0, 0}), 1, 16, 16, 0, 24)});
}

// extract of several files whose names share a base: the later file's saves replace the earlier
// one's, and the run says so as the tree commands do.
struct SharedBase {
    const char* name;
    std::vector<std::string> options;
    // Each input's expected save lines are built in this order, so a case whose outputs come out
    // in another order fails the verbose check.
    std::vector<std::string> outputs; // of one file, in the order they are written
    // Appended to each input's name, in both the quiet and the verbose output, as that file's own
    // summary.
    std::string fileLine;             // ": ..." after the file's name
};

class CliSeveralFiles : public ::testing::TestWithParam<SharedBase> {};

TEST_P(CliSeveralFiles, ReportAndCountReplacingSaves)
{
    const SharedBase& c = GetParam();
    TestFolder folder;
    for (const char* dir : {"a", "b", "o"})
        mkdir((folder / dir).c_str(), 0755);
    WriteFile(folder / "a/x.dll", PointerLibrary());
    WriteFile(folder / "b/x.dll", PointerLibrary());
    // Both inputs write every output, so the total is twice the list and every save of b/x.dll
    // replaces one of a/x.dll: for Cursors, 2 outputs give "2 files, 4 written, 2 replaced".
    const std::string count = std::to_string(c.outputs.size());
    const std::string summary = "2 files, " + std::to_string(2 * c.outputs.size()) + " written, " + count +
                                " replaced an earlier one of this run, 0 saves failed, 0 unreadable\n";
    std::string quiet, verbose;
    // Each input gets its save lines (verbose only) and then its file line; only saves of the
    // second input carry the note naming the earlier file they replaced.
    for (const char* input : {"a/x.dll", "b/x.dll"}) {
        for (const std::string& output : c.outputs)
            verbose += "o/" + output + " <- " + input +
                       (input == std::string("a/x.dll") ? "\n" : ", replacing the one from a/x.dll\n");
        quiet += input + c.fileLine + "\n";
        verbose += input + c.fileLine + "\n";
    }
    std::vector<std::string> args = {"extract", "a/x.dll", "b/x.dll", "-o", "o"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = RunCli(args, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, quiet + summary);
    // The second run finds the first run's outputs already in o, yet it is expected to report the
    // same replacements, so files from an earlier run never count as replaced by this one.
    args.push_back("-v");
    const CliRun listed = RunCli(args, folder.path());
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, verbose + summary);
    // The second input's saves take the first's names, so o ends with a single set; the expected
    // names are sorted before the comparison, so the order of writing does not matter here.
    std::vector<std::string> sorted = c.outputs;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(NamesIn(folder / "o"), sorted);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CliSeveralFiles,
    ::testing::Values(
        SharedBase{"Icons", {}, {"x$0.ico"}, ": 1 icon, 1 written, 0 saves failed, 0 unreadable"},
        SharedBase{"Png", {"--png"}, {"x$0.png"}, ": 1 icon, 1 written, 0 saves failed, 0 unreadable"},
        SharedBase{"Original", {"--original"}, {"x$0.ico"}, ": 1 icon, 1 written, 0 saves failed, 0 unreadable"},
        SharedBase{"Cursors",
                   {"--cursors", "--original"},
                   {"x$0.cur", "x$1.cur"},
                   ": 2 cursor groups, 2 written, 0 saves failed, 0 unreadable"},
        SharedBase{"Animations",
                   {"--animated", "--png"},
                   {"x$0.png", "x$1.png"},
                   ": 2 animations, 2 written, 0 saves failed, 0 unreadable"}),
    CaseName<SharedBase>);

// A command that writes one named file refuses one that is its input, however the name reaches
// it: usage error, nothing read, nothing written.
struct OutputIsInput {
    const char* name;
    std::vector<std::string> args;
    // Optional extra setup, run after the shared files are made, that creates the link or file
    // through which the output reaches the input.
    std::function<void(const TestFolder&)> prepare;
    // The output and input exactly as the error message spells them, which may differ from the
    // path given on the command line.
    std::string output, input; // as the message names them
    // When set, standard input is fed from a.ico, so an output named a.ico is the input though no
    // name on the command line matches.
    bool inputOnStandardInput = false;
};

class CliOutputIsInput : public ::testing::TestWithParam<OutputIsInput> {};

TEST_P(CliOutputIsInput, IsRefused)
{
    const OutputIsInput& c = GetParam();
    TestFolder folder;
    mkdir((folder / "out").c_str(), 0755);
    WriteFile(folder / "a.ico", RedIco());
    WriteFile(folder / "lib.dll", ThreeIconLibrary());
    if (c.prepare)
        c.prepare(folder);
    // A snapshot of the whole folder, links and output folder included, so the later comparison
    // proves nothing was written, removed or changed.
    const auto before = FolderContents(folder.path());
    RunOptions options;
    if (c.inputOnStandardInput)
        options.stdinPath = folder / "a.ico";
    const CliRun run = RunCli(c.args, folder.path(), options);
    // Status 2 is the usage-error status, the same one the worker-count check gives, and it is
    // returned before any file is read.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "brisvane-cli: the output " + c.output + " is the input " + c.input +
                           "; give another output\nTry 'brisvane-cli --help'.\n");
    EXPECT_EQ(FolderContents(folder.path()), before);
}

// The input is reached through the same name, a symbolic link, a hard link under another name,
// standard input, an output name made from the input's own name, and a link inside the output
// folder that the default output name lands on.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliOutputIsInput,
    ::testing::Values(
        OutputIsInput{"ThumbnailOverItsInput", {"thumbnail", "a.ico", "a.ico"}, {}, "a.ico", "a.ico"},
        OutputIsInput{"ThumbnailThroughALink",
                      {"thumbnail", "a.ico", "link.png"},
                      [](const TestFolder& f) { symlink("a.ico", (f / "link.png").c_str()); },
                      "link.png",
                      "a.ico"},
        OutputIsInput{"ThumbnailThroughAHardLink",
                      {"thumbnail", "lib.dll", "out/hard.png"},
                      [](const TestFolder& f) { link((f / "lib.dll").c_str(), (f / "out/hard.png").c_str()); },
                      "out/hard.png",
                      "lib.dll"},
        OutputIsInput{"ThumbnailOfStdinFromItsOutput",
                      {"thumbnail", "-", "a.ico"},
                      {},
                      "a.ico",
                      "standard input",
                      true},
        OutputIsInput{"ConvertOverItsInput", {"convert", "a.ico", "-o", "a.ico"}, {}, "a.ico", "a.ico"},
        OutputIsInput{"ConvertUnderItsOwnName",
                      {"convert", "x.bmp"},
                      [](const TestFolder& f) { WriteFile(f / "x.bmp", RedIco()); },
                      "x.bmp",
                      "x.bmp"},
        OutputIsInput{"ConvertIntoAFolderThroughALink",
                      {"convert", "a.ico", "-o", "out"},
                      [](const TestFolder& f) { symlink("../a.ico", (f / "out/a.bmp").c_str()); },
                      "out/a.bmp",
                      "a.ico"}),
    CaseName<OutputIsInput>);

// A run of many outputs skips the one save whose name leads to its input, says so and fails; the
// input stays as it was and every other output is written.
struct SaveOverInput {
    const char* name;
    std::vector<std::string> args;
    // The relative target is resolved from o/, so this name leads to t/lib.dll.
    std::string link;   // in o/, leading to the input
    std::string out;    // standard output
    // Outputs expected besides the link; empty where the link took the only save.
    std::vector<std::string> written;
};

class CliSaveOverInput : public ::testing::TestWithParam<SaveOverInput> {};

TEST_P(CliSaveOverInput, IsSkippedAsAFailedSave)
{
    const SaveOverInput& c = GetParam();
    TestFolder folder;
    mkdir((folder / "t").c_str(), 0755);
    mkdir((folder / "o").c_str(), 0755);
    WriteFile(folder / "t/lib.dll", PointerLibrary());
    symlink("../t/lib.dll", (folder / ("o/" + c.link)).c_str());
    const CliRun run = RunCli(c.args, folder.path());
    // Status 1 marks a failed save, unlike the usage error of 2 that a refused single output
    // gives.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "brisvane-cli: o/" + c.link + ": is the input file; not written over\n");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(ReadFile(folder / "t/lib.dll"), PointerLibrary());
    // The link itself must remain, not be replaced by a regular file.
    EXPECT_EQ(fs::read_symlink(folder / ("o/" + c.link)), "../t/lib.dll");
    // o should then hold the link and the outputs that were written, nothing else.
    std::vector<std::string> names = c.written;
    names.push_back(c.link);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(NamesIn(folder / "o"), names);
}

// The folder summary that the tree commands print after their counts; here no folder was skipped.
const std::string FolderLine = "t: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 0 not listed\n";

// In Cursors the link takes the second group's name, so lib$0.cur is still written and the file
// line counts one write and one failure; TreeAnimations does the same with lib$0.ani.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CliSaveOverInput,
    ::testing::Values(
        SaveOverInput{"Icons",
                      {"extract", "t/lib.dll", "-o", "o"},
                      "lib$0.ico",
                      "t/lib.dll: 1 icon, 0 written, 1 save failed, 0 unreadable\n",
                      {}},
        SaveOverInput{"Png",
                      {"extract", "t/lib.dll", "--png", "-o", "o"},
                      "lib$0.png",
                      "t/lib.dll: 1 icon, 0 written, 1 save failed, 0 unreadable\n",
                      {}},
        SaveOverInput{"Cursors",
                      {"extract", "t/lib.dll", "--cursors", "--original", "-o", "o"},
                      "lib$1.cur",
                      "t/lib.dll: 2 cursor groups, 1 written, 1 save failed, 0 unreadable\n",
                      {"lib$0.cur"}},
        SaveOverInput{"TreeOriginal",
                      {"extract-tree", "t", "--original", "-o", "o"},
                      "lib$0.ico",
                      "t: 1 files scanned, 1 with icons, 0 icons written, 0 replaced an earlier one of this run, "
                      "1 save failed, 0 unreadable\n" + FolderLine,
                      {}},
        SaveOverInput{"TreeAnimations",
                      {"extract-tree", "t", "--animated", "--original", "-o", "o"},
                      "lib$0.ani",
                      "t: 1 files scanned, 1 with animations, 1 animations written, 0 replaced an earlier one of "
                      "this run, 1 save failed, 0 unreadable\n" + FolderLine,
                      {"lib$1.ani"}}),
    CaseName<SaveOverInput>);

// The walk of extract-tree never enters the output folder, however -o names it, so a run never
// reads its own outputs or those of runs before it; a root that is the output folder itself is
// refused where the walk would take what it writes.
struct OutputInTree {
    const char* name;
    std::vector<std::string> options;
    // Names written into tree/out for tree/lib.dll; kept.dll is added to them in the test.
    std::vector<std::string> written; // of tree/lib.dll
};

class CliOutputInTree : public ::testing::TestWithParam<OutputInTree> {};

TEST_P(CliOutputInTree, IsLeftOutOfTheWalk)
{
    const OutputInTree& c = GetParam();
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "tree/out").c_str(), 0755);
    WriteFile(folder / "tree/lib.dll", PointerLibrary());
    // If the walk entered the output folder, saves of kept.dll would appear next to it, and the
    // name check would fail.
    WriteFile(folder / "tree/out/kept.dll", PointerLibrary()); // in the output folder: never read
    // A link at the top that names the output folder by another path, so the skip must compare
    // resolved folders rather than spelled names.
    symlink("tree/out", (folder / "outlink").c_str());
    // Expected at the very end of every run's output: the output folder is counted among the
    // folders not entered.
    const std::string folders =
        "tree: 1 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points, 1 output folder), 0 not listed\n";
    std::vector<std::string> expected = c.written;
    expected.push_back("kept.dll");
    std::sort(expected.begin(), expected.end());
    // tree/out is given twice, so the second run finds the first run's outputs in place and must
    // still not read them; "./tree/out/" checks that a leading dot and a trailing slash name the
    // same folder.
    for (const std::string output : {"tree/out", "outlink", "tree/out", "./tree/out/"}) {
        std::vector<std::string> args = {"extract-tree", "tree", "-o", output, "-v"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(CommandLine(args));
        const CliRun run = RunCli(args, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("tree/out: not entered (output folder)\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.substr(run.out.size() - folders.size()), folders);
        EXPECT_EQ(NamesIn(folder / "tree/out"), expected);
    }
    // Spelled out, outlink/.. looks like the top folder, but through the link it resolves to tree,
    // the parent of tree/out, so the output folder is the root of the walk.
    std::vector<std::string> args = {"extract-tree", "tree", "-o", "outlink/.."};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun root = RunCli(args, folder.path());
    if (c.options.empty()) {
        // Only .exe and .dll are read: what it writes is never taken, in the root as anywhere.
        EXPECT_EQ(root.status, 0) << root.err;
    } else {
        EXPECT_EQ(root.status, 2);
        EXPECT_EQ(root.out, "");
        EXPECT_EQ(root.err, "brisvane-cli: the output folder outlink/.. is the root tree: the walk would read "
                            "what it writes; give a folder outside the tree or below its root\n"
                            "Try 'brisvane-cli --help'.\n");
        // Only lib.dll and out remain at the root, showing the refusal came before any save.
        EXPECT_EQ(NamesIn(folder / "tree"), (std::vector<std::string>{"lib.dll", "out"}));
    }
}

// AnyNameOriginal and the pointer kinds are refused when the output is the root; only the plain
// icon case runs there.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CliOutputInTree,
    ::testing::Values(OutputInTree{"Icons", {}, {"lib$0.ico"}},
                      OutputInTree{"AnyName", {"--any-name"}, {"lib$0.ico"}},
                      OutputInTree{"AnyNameOriginal", {"--any-name", "--original"}, {"lib$0.ico"}},
                      OutputInTree{"Cursors", {"--cursors", "--original"}, {"lib$0.cur", "lib$1.cur"}},
                      OutputInTree{"Animations", {"--animated", "--original"}, {"lib$0.ani", "lib$1.ani"}}),
    CaseName<OutputInTree>);

} // namespace
} // namespace brisvane
