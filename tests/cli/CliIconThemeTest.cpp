// extract --icon-theme: one group as a freedesktop icon theme's application icon, DIR/WxW/apps/
// NAME.png for every square size, the deepest image of each; and GTK's cache tool finding it.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "RunCli.h"
#include "images/PngDecoder.h"
#include "jobs/IconTheme.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;
using namespace clitest;
using testing::NamesIn;
using testing::TestFolder;

using Names = std::vector<std::string>;

// Noise, so that it is far larger than the solid pictures beside it.
const Bytes StoredPng48 = MakePng(48, 48, [](int x, int y) {
    // Each pixel is opaque through the forced top byte, and its colour comes from a product of x
    // and y that wraps at 32 bits and is shifted right by 8. That leaves 24 bits that change from
    // one pixel to the next.
    return 0xFF000000u | (static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u >> 8);
});

// Only the width and depth are set here. Program declares this bitmap as 64 x 32, so it is the
// image that is not square.
Bytes Wide()
{
    DibPicture dib;
    dib.width = 64;
    dib.bits = 24;
    dib.pixel = [](int, int) { return 0xFF00FF00u; };
    dib.mask = [](int, int) { return false; };
    return MakeDib(dib);
}

// Group 0: 32 x 32 at 4 and 32 bits, two 16 x 16 at 8 bits (green first, then white), a 64 x 32
// bitmap and a 48 x 48 PNG; group 1: one 16 x 16; group 2: the 64 x 32 alone.
Bytes Program()
{
    // Group 0 has two 32 x 32 images and two 16 x 16 images. The 32-bit red image must win at 32 x
    // 32, and the green 16 x 16 must win over the white one listed after it at equal depth. The 48
    // x 48 PNG must be copied byte for byte. Group 2 holds only the wide bitmap.
    return MakePe({{FixtureName{1, {}},
                    {Entry(SolidDib(32, 4, {0, 0, 255}), 1, 32, 32, 16, 4), Entry(SolidDib(32, 32, {255, 0, 0}), 2),
                     Entry(SolidDib(16, 8, {0, 255, 0}), 3, 16, 16, 0, 8),
                     Entry(SolidDib(16, 8, {255, 255, 255}), 4, 16, 16, 0, 8), Entry(Wide(), 5, 64, 32, 0, 24),
                     Entry(StoredPng48, 6, 48, 48)}},
                   {FixtureName{2, {}}, {Entry(SolidDib(16, 4, {0, 0, 0}), 7, 16, 16, 16, 4)}},
                   {FixtureName{3, {}}, {Entry(Wide(), 8, 64, 32, 0, 24)}}})
        .bytes;
}

// Decodes the PNG to RGBA and returns the top-left pixel's four bytes. An unreadable file or an
// empty image gives all zeros, which never matches the opaque colours expected below.
std::array<uint8_t, 4> FirstPixel(const std::string& path)
{
    const Bytes png = ReadFile(path);
    const auto image = DecodePngRgba(ByteView(png.data(), png.size()));
    if (!image || image->rgba.size() < 4)
        return {};
    return {image->rgba[0], image->rgba[1], image->rgba[2], image->rgba[3]};
}

// Keeps the permission bits together with the setuid, setgid and sticky bits. If stat fails, the
// zeroed struct makes the result 0.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(CliIconTheme, OnePngForEachSquareSizeItsDeepestImage)
{
    TestFolder folder;
    WriteFile(folder / "app.exe", Program());
    const CliRun run = RunCli({"extract", "app.exe", "--icon-theme", "share/hicolor", "-v"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The note about the non-square image comes first, then one line per written size in ascending
    // order, then the summary. The summary counts 3 sizes from 6 images: the wide bitmap is left
    // out and duplicate sizes collapse.
    EXPECT_EQ(run.out, "app.exe: icon 0: image 5 left out, 64 x 32: a theme's sizes are square\n"
                       "share/hicolor/16x16/apps/app.png <- app.exe\n"
                       "share/hicolor/32x32/apps/app.png <- app.exe\n"
                       "share/hicolor/48x48/apps/app.png <- app.exe\n"
                       "app.exe: icon 0, 3 sizes written into share/hicolor, 0 saves failed, 0 unreadable\n");
    EXPECT_EQ(NamesIn(folder / "share/hicolor"), (Names{"16x16", "32x32", "48x48"}));
    for (const char* size : {"16x16", "32x32", "48x48"})
        EXPECT_EQ(NamesIn(folder / "share/hicolor/" + size + "/apps"), (Names{"app.png"})) << size;
    EXPECT_EQ(FirstPixel(folder / "share/hicolor/16x16/apps/app.png"), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(FirstPixel(folder / "share/hicolor/32x32/apps/app.png"), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(ReadFile(folder / "share/hicolor/48x48/apps/app.png"), StoredPng48);
    // Folders as mkdir -p makes them, under the umask.
    const mode_t mask = umask(0);
    umask(mask);
    // With a umask of 022 each folder must be 0755; with 027 it must be 0750.
    for (const char* made : {"share", "share/hicolor", "share/hicolor/16x16", "share/hicolor/16x16/apps"})
        EXPECT_EQ(ModeOf(folder / made), 0755 & ~mask) << made;
}

TEST(CliIconTheme, NameAndGroupChooseWhatIsWritten)
{
    TestFolder folder;
    WriteFile(folder / "app.exe", Program());
    // "#2" picks the second group by position, reported as icon 1. The trailing slash of "t/" is
    // echoed unchanged in the summary.
    const CliRun run =
        RunCli({"extract", "app.exe", "--icon-theme", "t/", "--name", "prog", "--group", "#2"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "app.exe: icon 1, 1 size written into t/, 0 saves failed, 0 unreadable\n");
    EXPECT_EQ(NamesIn(folder / "t"), (Names{"16x16"}));
    EXPECT_EQ(NamesIn(folder / "t/16x16/apps"), (Names{"prog.png"}));
}

TEST(CliIconTheme, NothingWithoutASquareImage)
{
    TestFolder folder;
    WriteFile(folder / "app.exe", Program());
    WriteFile(folder / "x.cur", MakeCur({CursorEntry{SolidDib(32, 1, {0, 0, 0})}}));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"extract", "app.exe", "--icon-theme", "t", "--group", "#3"},
         "brisvane-cli: app.exe: icon 2: no square image: nothing for an icon theme\n"},
        {{"extract", "app.exe", "--icon-theme", "t", "--group", "9"}, "brisvane-cli: app.exe: no icon group 9\n"},
        {{"extract", "x.cur", "--icon-theme", "t"}, "brisvane-cli: x.cur: cursor file: an icon theme takes icon groups\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const CliRun run = RunCli(c.args, folder.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    // None of the failing cases may create its target folder.
    EXPECT_EQ(folder.Names(), (Names{"app.exe", "x.cur"}));
}

// hicolor's index.theme lists no 20x20/apps or 40x40/apps: a lookup would never find an icon
// there. Those sizes are left out, -v names them; a group of such sizes alone writes nothing.
TEST(CliIconTheme, SizesHicolorDoesNotListAreLeftOut)
{
    TestFolder folder;
    WriteFile(folder / "odd.exe",
              MakePe({{FixtureName{1, {}},
                       {Entry(SolidDib(20, 24, {0, 0, 255}), 1, 20, 20, 0, 24),
                        Entry(SolidDib(16, 24, {0, 255, 0}), 2, 16, 16, 0, 24),
                        Entry(SolidDib(40, 24, {255, 0, 0}), 3, 40, 40, 0, 24)}},
                      {FixtureName{2, {}}, {Entry(SolidDib(20, 24, {0, 0, 255}), 4, 20, 20, 0, 24)}}})
                  .bytes);
    CliRun run = RunCli({"extract", "odd.exe", "--icon-theme", "t", "-v"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Here the written file's line comes before the notes for the left-out sizes.
    EXPECT_EQ(run.out, "t/16x16/apps/odd.png <- odd.exe\n"
                       "odd.exe: icon 0: 20 x 20 left out: hicolor's index.theme lists no 20x20/apps\n"
                       "odd.exe: icon 0: 40 x 40 left out: hicolor's index.theme lists no 40x40/apps\n"
                       "odd.exe: icon 0, 1 size written into t, 0 saves failed, 0 unreadable\n");
    EXPECT_EQ(NamesIn(folder / "t"), (Names{"16x16"}));
    run = RunCli({"extract", "odd.exe", "--icon-theme", "u", "--group", "#2"}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "brisvane-cli: odd.exe: icon 1: no size hicolor lists (20 x 20): nothing for an icon theme\n");
    // A group holding only unlisted sizes fails before any folder is made.
    EXPECT_FALSE(fs::exists(folder / "u"));
}

// The sizes written are the application folders of the hicolor theme installed here, when it is.
TEST(CliIconTheme, SizesAreThoseOfTheInstalledHicolorIndex)
{
    const std::string index = "/usr/share/icons/hicolor/index.theme";
    // The test is skipped when no hicolor theme is installed.
    if (!fs::exists(index))
        GTEST_SKIP() << "no " << index;
    const Bytes text = ReadFile(index);
    std::string directories;
    // The leading newline makes the match start a line, so a key that only ends in "Directories="
    // is not taken.
    const std::string key = "\nDirectories=";
    const std::string all(text.begin(), text.end());
    const size_t at = all.find(key);
    ASSERT_NE(at, std::string::npos);
    directories = all.substr(at + key.size(), all.find('\n', at + key.size()) - at - key.size());
    std::vector<int> listed;
    // The <= reads the field after the last comma. When no comma is left, find gives npos, which
    // min clamps to the end. from then passes the size and the loop stops.
    for (size_t from = 0; from <= directories.size();) {
        const size_t end = std::min(directories.find(',', from), directories.size());
        const std::string folder = directories.substr(from, end - from);
        int width = 0, height = 0;
        char rest[8] = {};
        // All three fields must convert. "48x48/apps" adds 48, "16x16@2/apps" stops at '@' with
        // two fields and is skipped, and "16x16/actions" fails the "apps" test. %7s fits rest's 8
        // bytes.
        if (std::sscanf(folder.c_str(), "%dx%d/%7s", &width, &height, rest) == 3 && width == height &&
            std::string(rest) == "apps")
            listed.push_back(width);
        from = end + 1;
    }
    std::sort(listed.begin(), listed.end());
    // Sorting makes the comparison independent of the index's order.
    EXPECT_EQ(listed, HicolorAppSides());
}

// A save that fails part-way leaves no part of that size behind, and the other sizes whole.
TEST(CliIconTheme, ASizeNotSavedLeavesNothingPartial)
{
    TestFolder folder;
    WriteFile(folder / "app.exe", Program());
    RunOptions small;
    // One byte under the stored PNG's size, so only the 48 x 48 save goes over the limit and the
    // smaller solid PNGs still fit.
    small.fileSizeLimit = StoredPng48.size() - 1;
    const CliRun run = RunCli({"extract", "app.exe", "--icon-theme", "t"}, folder.path(), small);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "brisvane-cli: t/48x48/apps/app.png: Stream write error: File too large\n");
    EXPECT_EQ(run.out, "app.exe: icon 0, 2 sizes written into t, 1 save failed, 0 unreadable\n");
    // The size folder is made, but no partial or temporary file may remain inside it.
    EXPECT_EQ(NamesIn(folder / "t/48x48/apps"), Names{});
    EXPECT_EQ(NamesIn(folder / "t/16x16/apps"), (Names{"app.png"}));
    EXPECT_EQ(FirstPixel(folder / "t/32x32/apps/app.png"), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

uint32_t Big32(const Bytes& bytes, size_t at)
{
    // Big-endian. Reading past the end gives 0 instead of going out of bounds. The first byte is
    // widened before the 24-bit shift so the shift is done on an unsigned value.
    return at + 4 > bytes.size() ? 0 : uint32_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

uint16_t Big16(const Bytes& bytes, size_t at)
{
    return at + 2 > bytes.size() ? 0 : static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Reads up to a NUL byte or the end of the buffer, whichever comes first.
std::string CString(const Bytes& bytes, size_t at)
{
    std::string text;
    while (at < bytes.size() && bytes[at])
        text += static_cast<char>(bytes[at++]);
    return text;
}

// GTK's icon cache (icon-theme.cache): each icon name and the folders it is found in, as PNG.
std::map<std::string, std::set<std::string>> CachedIcons(const Bytes& cache)
{
    // An image counts only when this bit is set in its flags word.
    constexpr uint16_t PngSuffix = 4;
    std::vector<std::string> folders;
    // Offset 8 holds the offset of the folder list: a count followed by offsets to NUL-terminated
    // names. Offset 4 holds the hash table's offset.
    const uint32_t folderList = Big32(cache, 8);
    // Every count and chain is capped at 1000. Out-of-range reads return 0, so a damaged cache
    // ends the loops instead of running on.
    for (uint32_t i = 0; i < Big32(cache, folderList) && i < 1000; ++i)
        folders.push_back(CString(cache, Big32(cache, folderList + 4 + 4 * i)));
    std::map<std::string, std::set<std::string>> icons;
    const uint32_t hash = Big32(cache, 4);
    for (uint32_t bucket = 0; bucket < Big32(cache, hash) && bucket < 1000; ++bucket) {
        // Each icon's first word is the offset of the next icon in its bucket, and 0xFFFFFFFF ends
        // the chain. hops guards against a chain that loops.
        for (uint32_t icon = Big32(cache, hash + 4 + 4 * bucket), hops = 0; icon != 0xFFFFFFFF && hops < 1000;
             icon = Big32(cache, icon), ++hops) {
            // An icon's word at +4 points to its name, and the word at +8 points to its image
            // list. Each image entry is 8 bytes: a 16-bit folder index, then 16 bits of flags.
            const uint32_t images = Big32(cache, icon + 8);
            for (uint32_t i = 0; i < Big32(cache, images) && i < 1000; ++i) {
                const size_t image = images + 4 + 8 * i;
                const uint16_t folder = Big16(cache, image);
                // A folder index outside the list is ignored rather than looked up.
                if (folder < folders.size() && (Big16(cache, image + 2) & PngSuffix))
                    icons[CString(cache, Big32(cache, icon + 4))].insert(folders[folder]);
            }
        }
    }
    return icons;
}

// GTK looks an application's icon up through the theme's cache: the cache its own tool builds of
// our folder, checked by that tool, must list our name in every size folder as a PNG.
TEST(CliIconTheme, GtkCacheFindsTheIconInEverySize)
{
    TestFolder folder;
    WriteFile(folder / "app.exe", Program());
    const CliRun run = RunCli({"extract", "app.exe", "--icon-theme", "hicolor", "--name", "prog"}, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Built, then checked: --validate reads a cache that is there.
    const std::string tool = std::string(BRISVANE_GTK_ICON_CACHE) + " --quiet --force --ignore-theme-index ";
    // The build step must run first, because the second pass validates the cache file the first
    // one wrote.
    for (const char* step : {"", "--validate "}) {
        const std::string command = tool + step + "'" + folder / "hicolor" + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const auto icons = CachedIcons(ReadFile(folder / "hicolor/icon-theme.cache"));
    // Exactly one name, "prog" from --name, is expected, in the three square folders Program
    // yields and no others.
    EXPECT_EQ(icons, (std::map<std::string, std::set<std::string>>{
                         {"prog", {"16x16/apps", "32x32/apps", "48x48/apps"}}}));
}

} // namespace
} // namespace brisvane
