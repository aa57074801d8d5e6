// The folder-tree extraction's file action: which files it takes, the names it writes, and what
// happens when names collide.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "jobs/TreeExtraction.h"
#include "support/OutputNames.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/SavedIcon.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;

// Colours of the 16-colour table, so that each icon keeps its own in the file saved of it.
const Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, Yellow{255, 255, 0};

TEST(TreeExtraction, ExtensionIsASubstringOfTheList)
{
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {
        {"a.exe", true},   {"a.dll", true},  {"a.e", true},     {"a.x", true},    {"a.dl", true},
        {"a.ll", true},    {"a.e,d", true},  {"TOOL.EXE", true}, {"a.b.exe", true}, {".exe", true},
        {"a.com", false},  {"a.ocx", false}, {"a.exe1", false}, {"a.dlls", false}, {"noext", false},
        {"trail.", false}, {"a.exe.bak", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionAccepted(LowerExtension(c.name), "exe,dll"), c.accepted) << c.name;
    EXPECT_EQ(LowerExtension("x.ÄEXE"), "Äexe"); // only A to Z change
}

class TreeFiles : public ::testing::Test {
protected:
    void SetUp() override { mkdir((folder / "out").c_str(), 0755); }

    // One group and one icon of each colour, in order.
    void WriteLibrary(const std::string& name, const std::vector<Rgb>& colours)
    {
        std::vector<GroupResource> groups;
        for (size_t i = 0; i < colours.size(); ++i) {
            const auto id = static_cast<uint16_t>(i + 1);
            groups.push_back({FixtureName{id, {}}, {Entry(SolidDib(32, 24, colours[i]), id)}});
        }
        WriteFile(folder / name, MakePe(groups).bytes);
    }

    IconSaveTally Handle(const std::string& name)
    {
        return ExtractTreeFile(source, preview, state, folder.path(), name, folder / "out", hooks);
    }

    TestFolder folder;
    IconSource source;
    IconPreview preview;
    TreeExtractionState state;
    TreeFileHooks hooks;
};

TEST_F(TreeFiles, NamesKeepTheBaseUpToTheFirstDot)
{
    const std::pair<const char*, const char*> cases[] = {
        {".exe", "$0.ico"}, {"TOOL.EXE", "TOOL$0.ico"}, {"a.b.exe", "a$0.ico"}};
    for (const auto& [name, written] : cases) {
        WriteLibrary(name, {Red});
        EXPECT_EQ(Handle(name).written, 1) << name;
        EXPECT_EQ(ReadFile(folder / (std::string("out/") + written)).size(), 766u) << name;
    }
}

TEST_F(TreeFiles, LaterFileOverwritesButLeavesHigherNumbersOfTheEarlier)
{
    WriteLibrary("a.exe", {Red, Green, Blue});
    WriteLibrary("a.dll", {Yellow});
    std::vector<int> maxima;
    hooks.fileStarted = [&](int count) { maxima.push_back(count); };
    Handle("a.exe");
    const Bytes second = ReadFile(folder / "out/a$1.ico");
    Handle("a.dll");
    EXPECT_EQ(maxima, (std::vector<int>{3, 1}));
    EXPECT_NE(ReadFile(folder / "out/a$0.ico"), ReadFile(folder / "out/a$2.ico")); // replaced by a.dll's
    EXPECT_EQ(ReadFile(folder / "out/a$1.ico"), second);                           // a.exe's stays
    const std::pair<const char*, Rgb> saved[] = {{"out/a$0.ico", Yellow}, {"out/a$1.ico", Green}, {"out/a$2.ico", Blue}};
    for (const auto& [name, colour] : saved)
        EXPECT_EQ(MiddleColourOf(folder / name), colour) << name;
    // The working state holds the last file handled.
    EXPECT_EQ(state.CurrentFile, folder / "a.dll");
    EXPECT_EQ(state.FileExt, "dll");
    EXPECT_EQ(state.BaseName, "a");
    EXPECT_EQ(state.IconCount, 1);
    EXPECT_EQ(state.IconIndex, 1);
    EXPECT_EQ(state.OutputFileName, folder / "out/a$0.ico");
}

TEST_F(TreeFiles, FilesNotTakenLeaveNoTrace)
{
    WriteLibrary("a.com", {Red, Green});
    WriteFile(folder / "e.e", {'M', 'Z'}); // accepted, but no icons in it
    EXPECT_EQ(Handle("a.com").written, 0);
    EXPECT_EQ(Handle("e.e").written, 0);
    EXPECT_EQ(state.FileExt, "e");
    EXPECT_EQ(state.CurrentFile, folder / "e.e");
    EXPECT_EQ(state.IconCount, 0);
}

} // namespace
} // namespace brisvane
