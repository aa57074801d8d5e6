// How the path fields trim and lower-case a path.
#include <filesystem>
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "app/PathText.h"

namespace brisvane::app {
namespace {

// The second text is cut at 9 bytes, so it keeps its literal's terminating zero byte as well as
// \x01 and \x1f, and all three are trimmed. '!' is byte 33 and stays. A text of spaces alone trims
// to empty, and the UTF-8 bytes of 中文, all above 127, stay.
TEST(PathText, TrimsBytesBelow33AtBothEnds)
{
    struct Case {
        std::string text;
        std::string trimmed;
    } cases[] = {{" /usr/bin\n", "/usr/bin"},
                 {std::string("\t\x01/a b\r\x1f", 9), "/a b"},
                 {"!x!", "!x!"},
                 {"   ", ""},
                 {"/中文 ", "/中文"}};
    for (const Case& c : cases)
        EXPECT_EQ(TrimControlCharacters(c.text), c.trimmed) << c.text;
}

// '@', '[', '`' and '{' sit just next to the two letter ranges, so they show that only 'A' to 'Z'
// change.
TEST(PathText, LowersOnlyAToZ)
{
    struct Case {
        const char* text;
        const char* lowered;
    } cases[] = {{"C:/WINDOWS/System32", "c:/windows/system32"},
                 {"/My Tools/ICON", "/my tools/icon"},
                 {"/ÀÉ/Ω", "/ÀÉ/Ω"}, // UTF-8 bytes are never letters
                 {"/中文/ABC@[`{", "/中文/abc@[`{"}};
    for (const Case& c : cases)
        EXPECT_EQ(LowerCaseLetters(c.text), c.lowered) << c.text;
}

TEST(PathText, LowerCasedOnlyWhereItNamesTheSameFile)
{
    LowerCaseFolder root;
    namespace fs = std::filesystem;
    fs::create_directories(root / "WINDOWS/System32");
    // Relative link targets resolve from the link's own folder: windows leads to WINDOWS, and
    // WINDOWS/system32 leads to System32, so the lowered path names the same folder as the typed
    // one.
    fs::create_directory_symlink("WINDOWS", root / "windows");
    fs::create_directory_symlink("System32", root / "WINDOWS/system32");
    fs::create_directories(root / "Tools");
    fs::create_directories(root / "tools"); // another folder altogether
    struct Case {
        std::string path;
        std::string shown;
    } cases[] = {
        {root / "WINDOWS/System32", root / "windows/system32"},
        {root / "Tools", root / "Tools"},
        {root / "Missing", root / "Missing"},
        {root / "windows", root / "windows"},
    };
    // Tools keeps its case because tools is a different folder. Missing has no file to compare
    // against and stays as typed.
    for (const Case& c : cases)
        EXPECT_EQ(LowerCasedWhereSame(c.path), c.shown) << c.path;
}

} // namespace
} // namespace brisvane::app

namespace brisvane::app {
namespace {

// At room 21 the 22-byte path is too long, so "/home" gives way to "/...", leaving 21 bytes. At
// room 8 even ".../icons" fails and the last name alone is shown, and that name is shown even
// where it does not fit, as with verylongname in 5.
TEST(PathText, FolderNamesGiveWayFromTheLeftToOneEllipsis)
{
    struct Case {
        const char* folder;
        size_t room; // the longest text that fits
        const char* shown;
    } cases[] = {
        {"/home/user/share/icons", 22, "/home/user/share/icons"},
        {"/home/user/share/icons", 21, "/.../user/share/icons"},
        {"/home/user/share/icons", 20, "/.../share/icons"},
        {"/home/user/share/icons", 10, "/.../icons"},
        {"/home/user/share/icons", 9, ".../icons"},
        {"/home/user/share/icons", 8, "icons"},
        {"/verylongname", 5, "verylongname"},
        {"/", 0, "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortenedFolderName(c.folder, [&](const std::string& text) { return text.size() <= c.room; }),
                  c.shown)
            << c.folder << " in " << c.room;
    }
}

} // namespace
} // namespace brisvane::app
