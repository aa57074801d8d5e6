// --keep-folders: each input's outputs go to the output folder's copy of the input's folder, so
// files of one name in different folders no longer replace each other. Every folder's outputs
// are those of a flat run of that folder alone, with one worker and with several; a folder that
// cannot be made is a failed save with its reason.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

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
    return {static_cast<uint8_t>(n * 41), static_cast<uint8_t>(255 - n * 13), static_cast<uint8_t>(n * 7)};
}

// One to three icon groups in colours of its own, a cursor group and an animated cursor: which
// file's outputs landed where shows in every mode.
Bytes Library(int n)
{
    std::vector<GroupResource> groups;
    for (int group = 0; group < 1 + n % 3; ++group)
        groups.push_back({FixtureName{static_cast<uint16_t>(group + 1), {}},
                          {Entry(SolidDib(16 + 16 * (group % 2), 24, Colour(n + group)), static_cast<uint16_t>(group + 1))}});
    PeOptions options;
    CursorEntry arrow;
    arrow.block = SolidDib(32, 1, {0, 0, 0});
    arrow.hotspotX = static_cast<uint16_t>(n % 32);
    arrow.hotspotY = 3;
    options.cursorGroups = {{FixtureName{100, {}}, {arrow}}};
    AniContents spin;
    spin.frames = {MakeCur({arrow}), MakeCur({arrow})};
    options.resources = {{21, FixtureName{7, {}}, MakeAni(spin)}};
    return MakePe(groups, options).bytes;
}

// Folders at depths 0 to 3, every one holding files of the same names: "same.dll", "same.exe"
// (which replaces it in its own folder), "same.ico" and "favicon.ico". The folders by their
// names relative to the root, the root first.
std::vector<std::string> MakeTree(const std::string& tree)
{
    const std::vector<std::string> folders{"", "d0", "d1", "d0/d0", "d0/d1", "d0/d0/d0", "d0/d0/d1"};
    int n = 0;
    for (const std::string& relative : folders) {
        const std::string at = relative.empty() ? tree : tree + "/" + relative;
        fs::create_directories(at);
        WriteFile(at + "/same.dll", Library(++n));
        WriteFile(at + "/same.exe", Library(++n));
        WriteFile(at + "/same.ico", MakeIco({Entry(SolidDib(32, 24, Colour(++n)), 1, 32, 32, 0, 24)}));
        WriteFile(at + "/favicon.ico", MakeIco({Entry(SolidDib(16, 4, Colour(++n)), 1, 16, 16, 16, 4)}));
    }
    return folders;
}

struct KeepFoldersCase {
    const char* name;
    std::vector<std::string> args; // the command and its options
};

class CliKeepFolders : public ::testing::TestWithParam<KeepFoldersCase> {};

TEST_P(CliKeepFolders, EachFolderAsAFlatRunOfItAlone)
{
    TestFolder folder;
    const std::vector<std::string> folders = MakeTree(folder / "tree");
    ASSERT_GE(folders.size(), 7u);
    // What a flat run of each folder alone writes, under the folder's relative name.
    std::map<std::string, std::string> expected;
    for (size_t index = 0; index < folders.size(); ++index) {
        const std::string& relative = folders[index];
        const std::string alone = folder / ("alone" + std::to_string(index));
        const std::string flat = folder / ("flat" + std::to_string(index));
        fs::create_directories(alone);
        fs::create_directories(flat);
        for (const auto& entry : fs::directory_iterator(relative.empty() ? folder / "tree" : folder / ("tree/" + relative)))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), alone + "/" + entry.path().filename().string());
        std::vector<std::string> args = GetParam().args;
        args.insert(args.end(), {alone, "-o", flat});
        const CliRun run = RunCli(args, folder.path());
        ASSERT_EQ(run.status, 0) << run.err;
        if (!relative.empty())
            expected[relative] = "(folder)";
        for (const auto& [name, bytes] : FolderContents(flat))
            expected[relative.empty() ? name : relative + "/" + name] = bytes;
    }
    ASSERT_GE(expected.size(), 2 * folders.size() - 1); // an output at least in each folder
    for (const std::string& jobs : {std::string("1"), std::to_string(Processors() + 1)}) {
        SCOPED_TRACE("workers " + jobs);
        fs::remove_all(folder / "out");
        fs::create_directories(folder / "out");
        RunOptions options;
        options.environment = {"BRISVANE_JOBS=" + jobs};
        std::vector<std::string> args = GetParam().args;
        args.insert(args.end(), {"tree", "-o", "out", "--keep-folders"});
        const CliRun run = RunCli(args, folder.path(), options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(FolderContents(folder / "out") == expected) << "the outputs differ from the flat runs'";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CliKeepFolders,
    ::testing::Values(KeepFoldersCase{"extract", {"extract-tree"}},
                      KeepFoldersCase{"by_content", {"extract-tree", "--any-name"}},
                      KeepFoldersCase{"as_stored", {"extract-tree", "--original"}},
                      KeepFoldersCase{"as_png", {"extract-tree", "--png", "--size=24"}},
                      KeepFoldersCase{"all_images", {"extract-tree", "--png", "--all-images"}},
                      KeepFoldersCase{"cursors", {"extract-tree", "--cursors", "--original"}},
                      KeepFoldersCase{"animations", {"extract-tree", "--animated", "--png"}},
                      KeepFoldersCase{"convert", {"convert-tree"}}),
    [](const ::testing::TestParamInfo<KeepFoldersCase>& info) { return std::string(info.param.name); });

// -v names each output by its folder, and a file of the same name in another folder replaces
// nothing; a folder that cannot be made (a file has its name) fails each save into it with the
// reason, its name escaped as every name is, and the run goes on.
TEST(CliKeepFoldersLines, NameEachFolderAndFailWhereOneCannotBeMade)
{
    TestFolder folder;
    const Bytes library = MakePe({{FixtureName{1, {}}, {Entry(SolidDib(16, 4, {0, 0, 128}), 1, 16, 16, 16, 4)}}}).bytes;
    for (const char* at : {"tree", "tree/a", "tree/a/b", "tree/x\ty"}) {
        fs::create_directories(folder / at);
        WriteFile(folder / (std::string(at) + "/app.exe"), library);
    }
    fs::create_directories(folder / "out");
    WriteFile(folder / "out/x\ty", Bytes{'n', 'o'});
    const CliRun run = RunCli({"extract-tree", "tree", "-o", "out", "--keep-folders", "-v"}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "out/app$0.ico <- tree/app.exe\n"
                       "out/a/app$0.ico <- tree/a/app.exe\n"
                       "out/a/b/app$0.ico <- tree/a/b/app.exe\n"
                       "tree: 4 files scanned, 4 with icons, 3 icons written, 0 replaced an earlier one of this run, "
                       "1 save failed, 0 unreadable\n"
                       "tree: 0 folders not entered (0 hidden, 0 read-only, 0 links, 0 mount points), 0 not listed\n");
    EXPECT_EQ(run.err, "brisvane-cli: out/x\\ty/app$0.ico: Cannot create file out/x\\ty: Not a directory\n");
    EXPECT_EQ(ReadFile(folder / "out/a/b/app$0.ico"), ReadFile(folder / "out/app$0.ico"));
    EXPECT_EQ(ReadFile(folder / "out/x\ty"), (Bytes{'n', 'o'}));
}

// Without it the layout is flat, as the window's: the later file of a name replaces the earlier.
TEST(CliKeepFoldersLines, FlatWithoutIt)
{
    TestFolder folder;
    const Bytes library = MakePe({{FixtureName{1, {}}, {Entry(SolidDib(16, 4, {0, 0, 128}), 1, 16, 16, 16, 4)}}}).bytes;
    fs::create_directories(folder / "tree/a");
    WriteFile(folder / "tree/app.exe", library);
    WriteFile(folder / "tree/a/app.exe", library);
    fs::create_directories(folder / "out");
    const CliRun run = RunCli({"extract-tree", "tree", "-o", "out", "-v"}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("out/app$0.ico <- tree/a/app.exe, replacing the one from tree/app.exe\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(FolderContents(folder / "out").size(), 1u);
}

} // namespace
} // namespace brisvane
