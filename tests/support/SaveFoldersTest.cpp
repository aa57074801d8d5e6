// Saves that make their folders below a base (the tree commands' --keep-folders): the missing
// folders between the base and the file are made, never the base nor anything outside it; a
// folder that cannot be made fails the save naming it; a save recorded ahead of a walk makes
// them when it is made, on whatever thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/DeferredEffects.h"
#include "support/Errors.h"
#include "support/MakeFolders.h"
#include "support/WholeFileWriter.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using testing::TestFolder;

struct FolderCase {
    const char* name;
    const char* base;  // below the test folder; nullptr: no base in force
    const char* save;  // below the test folder
    const char* error; // the failure's report, the test folder's path left out; nullptr: saved
    std::vector<const char*> folders; // below the test folder, after the save
};

class SaveFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SaveFolders, MadeBelowTheBaseOnly)
{
    const FolderCase& c = GetParam();
    TestFolder folder;
    fs::create_directories(folder / "out");
    fixtures::WriteFile(folder / "out/file", Bytes{1});
    std::optional<SavesMakeFoldersBelow> scope;
    if (c.base)
        scope.emplace(folder / c.base);
    const Bytes bytes(3, 7);
    std::string report;
    try {
        WriteWholeFile(folder / c.save, bytes.data(), bytes.size());
    } catch (const std::exception& failure) {
        report = FailureReport(failure);
    }
    if (c.error) {
        EXPECT_EQ(report, "Cannot create file " + folder.path() + "/" + c.error);
    } else {
        EXPECT_EQ(report, "");
        EXPECT_EQ(fixtures::ReadFile(folder / c.save), bytes);
    }
    std::vector<std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
        if (entry.is_directory())
            folders.push_back(fs::relative(entry.path(), folder.path()).string());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, std::vector<std::string>(c.folders.begin(), c.folders.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFolders,
    ::testing::Values(FolderCase{"TwoLevelsBelow", "out", "out/a/b/x.ico", nullptr, {"out", "out/a", "out/a/b"}},
                      FolderCase{"StraightInTheBase", "out", "out/x.ico", nullptr, {"out"}},
                      FolderCase{"DoubledSlashes", "out", "out//a//x.ico", nullptr, {"out", "out/a"}},
                      FolderCase{"NoBaseNoFolders", nullptr, "out/a/x.ico", "out/a/x.ico: No such file or directory", {"out"}},
                      FolderCase{"NeverTheBase", "gone", "gone/a/x.ico", "gone/a: No such file or directory", {"out"}},
                      FolderCase{"NothingOutsideIt", "out", "outer/a/x.ico", "outer/a/x.ico: No such file or directory", {"out"}},
                      FolderCase{"AFileInItsPlace", "out", "out/file/a/x.ico", "out/file: Not a directory", {"out"}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// A save recorded under the base is made later by a thread with no base of its own.
TEST(SaveFoldersDeferred, MadeWithTheSave)
{
    TestFolder folder;
    fs::create_directories(folder / "out");
    const Bytes bytes(3, 7);
    EffectLog log;
    {
        const SavesMakeFoldersBelow scope(folder / "out");
        const EffectsRecordedIn recorded(log);
        WriteWholeFile(folder / "out/a/b/x.ico", bytes.data(), bytes.size());
    }
    EXPECT_FALSE(fs::exists(folder / "out/a"));
    std::optional<size_t> stopped;
    std::thread([&] { stopped = log.Make(); }).join();
    EXPECT_EQ(stopped, std::nullopt);
    EXPECT_EQ(fixtures::ReadFile(folder / "out/a/b/x.ico"), bytes);
    EXPECT_EQ(FoldersMadeBelow(), "");
}

} // namespace
} // namespace brisvane
