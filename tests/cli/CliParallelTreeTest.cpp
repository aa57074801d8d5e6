// The tree commands with several workers against one: the same files with the same bytes, the
// same lines in the same order, the same status, run after run; and an interrupted run that
// leaves no temporary and only whole files, saved in walk order.
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "RunCli.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;
using testing::TestFolder;
using namespace clitest;

Rgb Colour(int n)
{
    return {static_cast<uint8_t>(n * 37), static_cast<uint8_t>(255 - n * 11), static_cast<uint8_t>(n * 5)};
}

// A library of `count` groups (else 1 to 3) in colours of its own, so that which file's save won
// shows.
Bytes Library(int n, bool pointers = false, int count = 0)
{
    if (count == 0)
        count = 1 + n % 3;
    std::vector<GroupResource> groups;
    for (int group = 0; group < count; ++group)
        groups.push_back({FixtureName{static_cast<uint16_t>(group + 1), {}},
                          {Entry(SolidDib(16 + 16 * (group % 2), group == 2 ? 4 : 24, Colour(n + group)),
                                 static_cast<uint16_t>(group + 1))}});
    PeOptions options;
    if (pointers) {
        CursorEntry arrow;
        arrow.block = SolidDib(32, 1, {0, 0, 0});
        arrow.hotspotX = static_cast<uint16_t>(n % 32);
        arrow.hotspotY = 4;
        options.cursorGroups = {{FixtureName{100, {}}, {arrow}}};
        AniContents spin;
        spin.frames = {MakeCur({arrow}), MakeCur({arrow})};
        options.resources = {{21, FixtureName{7, {}}, MakeAni(spin)}};
    }
    return MakePe(groups, options).bytes;
}

// Folders at depths 0 to 4, each holding files of the base names "same" and "other", a file
// with a base of its own, an icon file of each base, and now and then a file that cannot be
// read whole, one whose groups cannot be read, or one that is no library at all. The output
// folder holds folders under the names of some saves, which then fail.
void MakeTree(const TestFolder& folder)
{
    chmod(folder.path().c_str(), 0755);
    const std::string tree = folder / "tree";
    int n = 0;
    std::string dir = tree;
    for (int depth = 0; depth < 5; ++depth) {
        for (int sibling = 0; sibling < 3; ++sibling) {
            const std::string at = dir + "/f" + std::to_string(sibling);
            fs::create_directories(at);
            WriteFile(at + "/same.dll", Library(++n, true, 40)); // slower than the rest
            WriteFile(at + "/same.exe", Library(++n));
            WriteFile(at + "/other.DLL", Library(++n, true));
            ++n;
            WriteFile(at + "/own" + std::to_string(n) + ".exe", Library(n));
            WriteFile(at + "/same.ico", MakeIco({Entry(SolidDib(32, 24, Colour(++n)), 1, 32, 32, 0, 24)}));
            WriteFile(at + "/other.ico", MakeIco({Entry(SolidDib(16, 4, Colour(++n)), 1, 16, 16, 16, 4)}));
            WriteFile(at + "/notes.txt", Bytes{'h', 'i'});
            if (sibling == 1) {
                Bytes cut = Library(++n);
                cut.resize(cut.size() - 40);
                WriteFile(at + "/same.dll", cut); // its last image is cut short
                PeFile unnamed = MakePe({{FixtureName{0, u"NAMED"}, {Entry(SolidDib(16, 24, Colour(n)), 1)}}});
                CutOffGroupName(unnamed, 0);
                WriteFile(at + "/other.exe", unnamed.bytes);
                if (depth >= 2) // a conversion stops here, part-way
                    WriteFile(at + "/broken.ico", Bytes{0, 0, 1, 0, 9, 0});
                WriteFile(at + "/fake.dll", Bytes{'M', 'Z', 0, 0});
            }
            if (sibling == 2) {
                WriteFile(at + "/locked.dll", Library(++n));
                chmod((at + "/locked.dll").c_str(), 0);
            }
        }
        dir += "/f" + std::to_string(depth % 3);
    }
}

// The output folder as each run finds it.
void MakeOutputFolder(const TestFolder& folder)
{
    fs::remove_all(folder / "out");
    fs::create_directories(folder / "out/other$0.ico");
    fs::create_directories(folder / "out/same$1.ico"); // after a save of the same file
    fs::create_directories(folder / "out/same$1.png");
    fs::create_directories(folder / "out/same$0.cur");
    fs::create_directories(folder / "out/other.bmp");
    chmod((folder / "out").c_str(), 0777);
}

struct Outcome {
    int status = -1;
    std::string out, err;
    std::map<std::string, std::string> files;
};

Outcome RunTree(const TestFolder& folder, std::vector<std::string> args, const std::string& jobs)
{
    MakeOutputFolder(folder);
    args.insert(args.end(), {"tree", "-o", "out", "-v"});
    RunOptions options;
    options.withoutRoot = true; // so that the locked file cannot be read
    options.environment = {"BRISVANE_JOBS=" + jobs};
    const CliRun run = RunCli(args, folder.path(), options);
    return {run.status, run.out, run.err, FolderContents(folder / "out")};
}

struct TreeCommand {
    const char* name;
    std::vector<std::string> args;
};

class CliParallelTree : public ::testing::TestWithParam<TreeCommand> {};

TEST_P(CliParallelTree, SameAsOneWorker)
{
    if (Processors() < 2)
        GTEST_SKIP() << "one processor: one worker only";
    TestFolder folder;
    MakeTree(folder);
    const Outcome one = RunTree(folder, GetParam().args, "1");
    ASSERT_FALSE(one.files.empty());
    ASSERT_NE(one.out, "");
    const std::string several = std::to_string(Processors());
    for (int repetition = 0; repetition < 20; ++repetition) {
        SCOPED_TRACE(repetition);
        const Outcome run = RunTree(folder, GetParam().args, several);
        EXPECT_EQ(run.status, one.status);
        EXPECT_EQ(run.out, one.out);
        EXPECT_EQ(run.err, one.err);
        EXPECT_TRUE(run.files == one.files) << "the outputs differ";
        if (::testing::Test::HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tree, CliParallelTree,
    ::testing::Values(TreeCommand{"extract_tree", {"extract-tree"}},
                      TreeCommand{"by_content", {"extract-tree", "--any-name"}},
                      TreeCommand{"as_png", {"extract-tree", "--png"}},
                      TreeCommand{"as_stored", {"extract-tree", "--original"}},
                      TreeCommand{"cursors", {"extract-tree", "--cursors", "--original"}},
                      TreeCommand{"cursors_content_png", {"extract-tree", "--cursors", "--any-name", "--png"}},
                      TreeCommand{"animations", {"extract-tree", "--animated", "--original"}},
                      TreeCommand{"convert_stopping", {"convert-tree"}},
                      TreeCommand{"convert_going_on", {"convert-tree", "--keep-going"}},
                      TreeCommand{"keep_folders", {"extract-tree", "--keep-folders"}},
                      TreeCommand{"keep_folders_cursors", {"extract-tree", "--cursors", "--any-name", "--png", "--keep-folders"}},
                      TreeCommand{"keep_folders_convert", {"convert-tree", "--keep-going", "--keep-folders"}}),
    [](const ::testing::TestParamInfo<TreeCommand>& info) { return std::string(info.param.name); });

// A count of workers that is no whole number from 1 to 999999999 is refused before any work;
// more than the processors are as many as they; an empty one is no request.
TEST(CliTreeWorkers, CountIsCheckedBeforeTheWalk)
{
    TestFolder folder;
    fs::create_directories(folder / "tree");
    WriteFile(folder / "tree/lib.dll", Library(1));
    for (const std::string jobs : {"0", "two", "-1", "1.5", "1000000000", "99999999999"}) {
        SCOPED_TRACE(jobs);
        RunOptions options;
        options.environment = {"BRISVANE_JOBS=" + jobs};
        const CliRun run = RunCli({"extract-tree", "tree", "-o", "."}, folder.path(), options);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "brisvane-cli: BRISVANE_JOBS=" + jobs +
                               ": give the number of workers, a whole number from 1 to 999999999\nTry 'brisvane-cli --help'.\n");
        EXPECT_FALSE(fs::exists(folder / "lib$0.ico"));
    }
    for (const std::string jobs : {"", "1000"}) {
        SCOPED_TRACE(jobs);
        RunOptions options;
        options.environment = {"BRISVANE_JOBS=" + jobs};
        const CliRun run = RunCli({"extract-tree", "tree", "-o", "."}, folder.path(), options);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(fs::exists(folder / "lib$0.ico"));
        fs::remove(folder / "lib$0.ico");
    }
}

// A termination request part-way through a walk of many libraries: no temporary is left, every
// file written is whole, and the files written are those of the first files of the walk.
TEST(CliParallelTreeInterrupted, LeavesWholeFilesInWalkOrder)
{
    if (Processors() < 2)
        GTEST_SKIP() << "one processor: one worker only";
    TestFolder folder;
    for (int n = 0; n < 300; ++n) {
        const std::string at = folder / ("tree/d" + std::to_string(n % 7));
        fs::create_directories(at);
        WriteFile(at + "/lib" + std::to_string(n) + ".dll", Library(n));
    }
    fs::create_directories(folder / "out");
    RunOptions oneWorker;
    oneWorker.environment = {"BRISVANE_JOBS=1"};
    const CliRun whole = RunCli({"extract-tree", "tree", "-o", "out", "-v", "--original"}, folder.path(), oneWorker);
    ASSERT_EQ(whole.status, 0);
    // The saves in walk order, from the lines of -v.
    std::vector<std::string> saves;
    for (size_t at = 0, end; (end = whole.out.find(" <- ", at)) != std::string::npos;
         at = whole.out.find('\n', end) + 1)
        saves.push_back(fs::path(whole.out.substr(at, end - at)).filename().string());
    ASSERT_EQ(saves.size(), 600u);
    const auto written = FolderContents(folder / "out");
    const std::string several = "BRISVANE_JOBS=" + std::to_string(Processors());
    for (int attempt = 0; attempt < 10; ++attempt) {
        SCOPED_TRACE(attempt);
        fs::remove_all(folder / "out");
        fs::create_directories(folder / "out");
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.path().c_str()) != 0)
                _exit(127);
            putenv(const_cast<char*>(several.c_str()));
            execl(BRISVANE_CLI, BRISVANE_CLI, "extract-tree", "tree", "-o", "out", "--original", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Stopped once it has saved some: more of them each attempt.
        const size_t before = 20 + 50 * static_cast<size_t>(attempt);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (static_cast<size_t>(std::distance(fs::directory_iterator(folder / "out"), fs::directory_iterator())) >= before) {
                kill(pid, SIGTERM);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::yield();
        }
        const auto left = FolderContents(folder / "out");
        size_t prefix = 0;
        while (prefix < saves.size() && left.count(saves[prefix]))
            ++prefix;
        EXPECT_EQ(left.size(), prefix) << "a file saved before an earlier one of the walk, or a temporary left";
        for (const auto& [name, bytes] : left)
            EXPECT_TRUE(written.count(name) && written.at(name) == bytes) << name << " is not whole";
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace brisvane
