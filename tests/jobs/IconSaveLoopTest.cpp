// The save loop shared by the window and brisvane-cli: names, passes, failures and progress.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "jobs/IconSaveLoop.h"
#include "support/OutputNames.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/SavedIcon.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::NamesIn;
using testing::TestFolder;

// Colours of the 16-colour table, so that each icon keeps its own in the file saved of it.
const Rgb Colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// Writes a PE with one group per icon: ids run from 1, and each group holds a single image of its
// own colour. The icons argument is at most 3, because it indexes Colours. Returns the written
// path.
std::string WritePeWithIcons(const TestFolder& folder, const std::string& name, int icons)
{
    std::vector<GroupResource> groups;
    for (int i = 0; i < icons; ++i) {
        const auto id = static_cast<uint16_t>(i + 1);
        groups.push_back({FixtureName{id, {}}, {Entry(SolidDib(32, 24, Colours[i]), id)}});
    }
    const std::string path = folder / name;
    WriteFile(path, MakePe(groups).bytes);
    return path;
}

// The base name is the part of the file name before its first dot. A name without a dot, or one
// that starts with a dot, gives an empty base, and dots in folder names are ignored. A bare file
// name has the folder ".".
TEST(OutputNames, BaseNamesAndJoining)
{
    struct Case {
        const char* path;
        const char* base;
    } cases[] = {{"/a/shell32.dll", "shell32"}, {"/a/a.b.exe", "a"}, {"/a/noext", ""},
                 {"/a/.exe", ""},               {"tool.EXE", "tool"}, {"/dir.d/x.exe", "x"}, {"/dir.d/x", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(BaseNameOf(c.path), c.base) << c.path;
    EXPECT_EQ(FolderOf("/a/shell32.dll"), "/a");
    EXPECT_EQ(FolderOf("/shell32.dll"), "/");
    EXPECT_EQ(FolderOf("shell32.dll"), ".");
    EXPECT_EQ(WithoutTrailingSlash("/out/"), "/out");
    // Only one trailing slash is removed.
    EXPECT_EQ(WithoutTrailingSlash("/out//"), "/out/");
    // The root folder is joined without a doubled slash. An empty base still gives "$0.ico".
    EXPECT_EQ(IconFileName(WithoutTrailingSlash("/"), "x", 3), "/x$3.ico");
    EXPECT_EQ(IconFileName("/out", "", 0), "/out/$0.ico");
}

TEST(IconSaveLoop, WritesEachIconAndReportsProgressAndFailures)
{
    TestFolder folder;
    const std::string file = WritePeWithIcons(folder, "tool.b.exe", 3);
    mkdir((folder / "out").c_str(), 0755);
    IconSource source;
    IconPreview preview;
    std::vector<int> puts, progress;
    std::vector<std::string> saved;
    IconSaveHooks hooks;
    hooks.afterPut = [&](int i) { puts.push_back(i); };
    hooks.progress = [&](int p) { progress.push_back(p); };
    // The loop runs for 4 passes over 3 icons.
    hooks.saved = [&](const std::string& path) { saved.push_back(path); };
    // count + 1 passes, as the single-file extraction runs them: the last one yields nothing.
    const auto tally = SaveIconsOfFile(source, preview, file, folder / "out", "tool", 4, hooks);
    EXPECT_EQ(tally.written, 3);
    EXPECT_EQ(tally.failed, 0);
    // afterPut fires on every pass, including the last one, which has no icon. Progress is
    // reported after each pass, counted from 1, so it ends at the pass count.
    EXPECT_EQ(puts, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(saved.back(), folder / "out/tool$2.ico");
    // The preview is empty again once the loop finishes.
    EXPECT_TRUE(preview.IsEmpty());
    EXPECT_EQ(NamesIn(folder / "out"), (std::vector<std::string>{"tool$0.ico", "tool$1.ico", "tool$2.ico"}));
    // 766 bytes is the 6-byte header, plus one 16-byte entry, plus a 744-byte image.
    EXPECT_EQ(ReadFile(folder / "out/tool$1.ico").size(), 766u);
    // Each file's middle colour shows it holds its own icon and not a neighbour's.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(MiddleColourOf(IconFileName(folder / "out", "tool", i)), Colours[i]) << i;
}

// Three passes run over two icons. Only the two real icons count as failures, and each failure
// message carries the system error text for its own file name.
TEST(IconSaveLoop, MissingOutputFolderFailsEverySaveAndGoesOn)
{
    TestFolder folder;
    const std::string file = WritePeWithIcons(folder, "a.dll", 2);
    IconSource source;
    IconPreview preview;
    std::vector<std::string> messages;
    IconSaveHooks hooks;
    hooks.failed = [&](const std::string&, const std::string& message) { messages.push_back(message); };
    const auto tally = SaveIconsOfFile(source, preview, file, folder / "nowhere", "a", 3, hooks);
    EXPECT_EQ(tally.written, 0);
    EXPECT_EQ(tally.failed, 2);
    EXPECT_EQ(messages, (std::vector<std::string>{"Cannot create file " + folder / "nowhere/a$0.ico: No such file or directory",
                                                  "Cannot create file " + folder / "nowhere/a$1.ico: No such file or directory"}));
}

TEST(IconSaveLoop, LaterFileOfTheSameBaseOverwrites)
{
    TestFolder folder;
    const std::string dll = WritePeWithIcons(folder, "shell32.dll", 1);
    IconSource source;
    IconPreview preview;
    // Empty hooks are allowed, and the loop runs without reporting anything.
    SaveIconsOfFile(source, preview, dll, folder.path(), "shell32", 2, {});
    const Bytes first = ReadFile(folder / "shell32$0.ico");
    // Same base name, other colours: the icon file of that name is replaced.
    std::vector<GroupResource> groups{{FixtureName{1, {}}, {IconEntry{}}}};
    // The entry is default-built and then given only a blue image.
    groups[0].entries[0].block = SolidDib(32, 24, {0, 0, 255});
    WriteFile(folder / "shell32.exe", MakePe(groups).bytes);
    SaveIconsOfFile(source, preview, folder / "shell32.exe", folder.path(), "shell32", 2, {});
    // The second file has the same base name, so the existing file is replaced rather than written
    // under another name.
    EXPECT_NE(ReadFile(folder / "shell32$0.ico"), first);
    EXPECT_EQ(MiddleColourOf(folder / "shell32$0.ico"), (Rgb{0, 0, 255}));
}

} // namespace
} // namespace brisvane
