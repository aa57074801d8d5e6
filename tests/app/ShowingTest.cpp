// Each showing of the window resets the source field to the system folder and the output field
// to the program's icon folder, making that folder when it is missing.
#include <filesystem>
#include <sys/stat.h>

#include "WindowFixture.h"
#include "app/Controls.h"
#include "platform/SystemFolders.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;
using platform::SystemFolders;
using Showing = WindowTest;

TEST_F(Showing, SourceFieldShowsTheSystemFolderLowerCasedWhereThatNamesIt)
{
    fs::create_directories(root / "WINDOWS/System32");
    fs::create_directory_symlink("WINDOWS", root / "windows");
    fs::create_directory_symlink("System32", root / "WINDOWS/system32");
    fs::create_directories(root / "Wine/System32");
    fs::create_directories(root / "prog");
    struct Case {
        std::vector<std::string> candidates;
        std::string shown;
    } cases[] = {
        // Lower-cased, because the lower-cased path reaches the same folder.
        {{root / "missing", root / "WINDOWS/System32"}, root / "windows/system32"},
        // Kept as it is: the lower-cased path names nothing here.
        {{root / "Wine/System32"}, root / "Wine/System32"},
        // Blanks and control characters at the ends go.
        {{" \t" + root / "Gone\n"}, root / "Gone"},
    };
    for (const Case& c : cases) {
        MainWindow& w = OpenWindow(SystemFolders(c.candidates, root / "prog"));
        EXPECT_EQ(w.sourcePathField->Path(), c.shown);
        EXPECT_EQ(w.sourcePathField->toolTip().toStdString(), c.shown); // the field may cut it
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Showing, OutputFieldIsTheProgramsIconFolderMadeWhenMissing)
{
    fs::create_directories(root / "sys");
    fs::create_directories(root / "Other Tools");
    fs::create_directory_symlink("Other Tools", root / "other tools");
    MainWindow& first = OpenWindow(SystemFolders({root / "sys"}, root / "My Tools"));
    EXPECT_TRUE(platform::IsFolder(root / "My Tools/icon"));
    EXPECT_EQ(first.outputFolderField->Path(), root / "My Tools/icon");

    MainWindow& second = OpenWindow(SystemFolders({root / "sys"}, root / "Other Tools"));
    EXPECT_TRUE(platform::IsFolder(root / "Other Tools/icon"));
    EXPECT_EQ(second.outputFolderField->Path(), root / "other tools/icon");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Showing, ExistingIconFolderOrFileIsLeftAsItIs)
{
    fs::create_directories(root / "sys");
    fs::create_directories(root / "a/icon");
    fixtures::WriteFile(root / "a/icon/kept.ico", {1, 2, 3});
    fs::create_directories(root / "b");
    fixtures::WriteFile(root / "b/icon", {4, 5});
    struct Case {
        std::string program;
        std::string kept;
        fixtures::Bytes bytes;
    } cases[] = {{root / "a", root / "a/icon/kept.ico", {1, 2, 3}}, {root / "b", root / "b/icon", {4, 5}}};
    for (const Case& c : cases) {
        MainWindow& w = OpenWindow(SystemFolders({root / "sys"}, c.program));
        EXPECT_EQ(fixtures::ReadFile(c.kept), c.bytes) << c.program;
        EXPECT_EQ(w.outputFolderField->Path(), c.program + "/icon");
    }
    EXPECT_TRUE(fs::is_regular_file(root / "b/icon"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Showing, AFolderThatCannotBeMadeIsIgnored)
{
    fs::create_directories(root / "sys");
    fixtures::WriteFile(root / "file", {});
    // The data folder lies under a file.
    MainWindow& w = OpenWindow(SystemFolders({root / "sys"}, root / "file/data"));
    EXPECT_EQ(w.outputFolderField->Path(), root / "file/data/icon");
    EXPECT_EQ(w.sourcePathField->Path(), root / "sys");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Showing, OnlyTheFirstShowingSetsBothFields)
{
    MainWindow& w = OpenWindow();
    const std::string source = w.sourcePathField->Path(), output = w.outputFolderField->Path();
    EXPECT_EQ(source, root / "system32");
    EXPECT_EQ(output, root / "prog/icon");

    w.sourcePathField->SetPath(root / "chosen.dll");
    w.outputFolderField->SetPath(root / "elsewhere");
    w.showMinimized();
    w.showNormal();
    EXPECT_EQ(w.sourcePathField->Path(), root / "chosen.dll");
    EXPECT_EQ(w.outputFolderField->Path(), root / "elsewhere");

    // What the user chose outlives a hiding, as to the notification area.
    w.hide();
    w.show();
    EXPECT_EQ(w.sourcePathField->Path(), root / "chosen.dll");
    EXPECT_EQ(w.outputFolderField->Path(), root / "elsewhere");
}

} // namespace
} // namespace brisvane::app
