// extract --png --all-images: every image of each chosen group as its own PNG, named by its group,
// its place, size and depth; icon files, cursor files and cursor groups alike; in tree walks too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RunCli.h"
#include "images/PngDecoder.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using namespace clitest;
using testing::NamesIn;
using testing::TestFolder;

using Names = std::vector<std::string>;

const Bytes PalettePng = MakePngOfLayout(48, 48, {3, 8});

Bytes HalfRed32()
{
    DibPicture dib;
    dib.bits = 32;
    dib.pixel = [](int, int) { return 0x80FF0000u; };
    dib.mask = [](int, int) { return false; };
    return MakeDib(dib);
}

// Group 0: a 16 x 16 4-bit bitmap, a 48 x 48 palette PNG and a 32 x 32 32-bit bitmap, half
// transparent; group APP: one 16 x 16 24-bit bitmap.
Bytes Library()
{
    return MakePe({{FixtureName{1, {}},
                    {Entry(SolidDib(16, 4, {0, 128, 0}), 1, 16, 16, 16, 4), Entry(PalettePng, 2, 48, 48, 0, 8),
                     Entry(HalfRed32(), 3)}},
                   {FixtureName{0, u"APP"}, {Entry(SolidDib(16, 24, {0, 0, 255}), 4, 16, 16, 0, 24)}}})
        .bytes;
}

// Every pixel of an 8-bit RGBA PNG is `rgba`.
void ExpectRgbaOf(const std::string& path, std::array<uint8_t, 4> rgba)
{
    const Bytes png = ReadFile(path);
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[24], 8) << path;  // bits a sample
    EXPECT_EQ(png[25], 6) << path;  // RGBA
    const auto image = DecodePngRgba(ByteView(png.data(), png.size()));
    ASSERT_TRUE(image);
    for (size_t at = 0; at < image->rgba.size(); at += 4)
        ASSERT_TRUE(std::equal(rgba.begin(), rgba.end(), image->rgba.begin() + static_cast<long>(at))) << path;
}

TEST(CliAllImages, EveryImageOfEveryGroupIsAPngOfItsOwn)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", Library());
    mkdir((folder / "o").c_str(), 0755);
    const CliRun run = RunCli({"extract", "lib.dll", "--png", "--all-images", "-o", "o"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "lib.dll: 2 icons, 4 written, 0 saves failed, 0 unreadable\n");
    EXPECT_EQ(NamesIn(folder / "o"), (Names{"lib$0_1_16x16x4.png", "lib$0_2_48x48x8.png", "lib$0_3_32x32x32.png",
                                            "lib$1_1_16x16x24.png"}));
    EXPECT_EQ(ReadFile(folder / "o/lib$0_2_48x48x8.png"), PalettePng); // as stored, palette and all
    ExpectRgbaOf(folder / "o/lib$0_1_16x16x4.png", {0, 128, 0, 255});
    ExpectRgbaOf(folder / "o/lib$0_3_32x32x32.png", {255, 0, 0, 128});
    ExpectRgbaOf(folder / "o/lib$1_1_16x16x24.png", {0, 0, 255, 255});
}

// Each input names its files as --png names its one picture, with the image's place after it.
TEST(CliAllImages, GroupsChosenCursorsAndIconFilesKeepTheirNames)
{
    TestFolder folder;
    WriteFile(folder / "lib.dll", Library());
    WriteFile(folder / "lang.dll", LanguageLibrary());
    WriteFile(folder / "ptr.dll", PointerLibrary());
    WriteFile(folder / "two.ico", MakeIco({Entry(SolidDib(16, 8, {1, 2, 3}), 1, 16, 16, 0, 8), Entry(PalettePng, 2, 48, 48)}));
    CursorEntry small{SolidDib(16, 1, {0, 0, 0}), 1, 2, 1, 16, 16}, large{SolidDib(32, 4, {0, 0, 0}), 3, 4, 2, 32, 32, 4};
    WriteFile(folder / "arrow.cur", MakeCur({small, large}));
    const struct {
        const char* name;
        std::vector<std::string> args;
        Names written;
    } cases[] = {
        {"group_by_name", {"lib.dll", "--group", "APP"}, {"lib$1_1_16x16x24.png"}},
        {"group_in_language",
         {"lang.dll", "--group", "MAINICON", "--lang", "1033"},
         {"lang$0_1_16x16x32.png", "lang$0_2_32x32x32.png", "lang$0_3_48x48x32.png", "lang$0_4_256x256x32.png"}},
        {"first_language", {"lang.dll", "--group", "MAINICON"}, {"lang$0_1_16x16x1.png", "lang$0_2_32x32x1.png"}},
        {"icon_file", {"two.ico"}, {"two$0_1_16x16x8.png", "two$0_2_48x48x8.png"}},
        {"cursor_file", {"arrow.cur"}, {"arrow$0_1_16x16x1.png", "arrow$0_2_32x32x4.png"}},
        {"cursor_groups", {"ptr.dll", "--cursors"}, {"ptr$0_1_32x32x1.png", "ptr$1_1_32x32x1.png"}},
        {"cursor_group_chosen", {"ptr.dll", "--cursors", "--group", "101"}, {"ptr$1_1_32x32x1.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = folder / c.name;
        mkdir(out.c_str(), 0755);
        std::vector<std::string> args{"extract", "--png", "--all-images", "-o", out};
        args.insert(args.begin() + 1, c.args.begin(), c.args.end());
        const CliRun run = RunCli(args, folder.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(NamesIn(out), c.written);
    }
    EXPECT_EQ(ReadFile(folder / "icon_file/two$0_2_48x48x8.png"), PalettePng);
}

TEST(CliAllImages, TreeWalksWriteEveryImageOfEveryFile)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "tree/sub").c_str(), 0755);
    mkdir((folder / "o").c_str(), 0755);
    WriteFile(folder / "tree/lib.dll", Library());
    WriteFile(folder / "tree/sub/ptr.exe", PointerLibrary());
    const CliRun icons =
        RunCli({"extract-tree", "tree", "--png", "--all-images", "-o", "o", "-v"}, folder.path());
    EXPECT_EQ(icons.status, 0) << icons.err;
    EXPECT_NE(icons.out.find("o/lib$0_3_32x32x32.png <- tree/lib.dll\n"), std::string::npos) << icons.out;
    EXPECT_NE(icons.out.find("5 icons written"), std::string::npos) << icons.out;
    const CliRun cursors =
        RunCli({"extract-tree", "tree", "--cursors", "--png", "--all-images", "-o", "o"}, folder.path());
    EXPECT_EQ(cursors.status, 0) << cursors.err;
    EXPECT_EQ(NamesIn(folder / "o"), (Names{"lib$0_1_16x16x4.png", "lib$0_2_48x48x8.png", "lib$0_3_32x32x32.png",
                                            "lib$1_1_16x16x24.png", "ptr$0_1_32x32x1.png", "ptr$0_1_32x32x4.png",
                                            "ptr$1_1_32x32x1.png"}));
}

// An image that cannot be read is said and counted; the others are written. No save goes over the
// input, whatever name leads there.
TEST(CliAllImages, AnImageLeftUnwrittenIsReported)
{
    TestFolder folder;
    mkdir((folder / "o").c_str(), 0755);
    WriteFile(folder / "lib.dll",
              MakePe({{FixtureName{1, {}}, {Entry(SolidDib(16, 4, {0, 128, 0}), 1, 16, 16, 16, 4), Entry(Bytes(40, 7), 2)}}})
                  .bytes);
    const CliRun broken = RunCli({"extract", "lib.dll", "--png", "--all-images", "-o", "o"}, folder.path());
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err, "brisvane-cli: lib.dll: icon 0: image 2: no readable image\n");
    EXPECT_EQ(broken.out, "lib.dll: 1 icon, 1 written, 0 saves failed, 1 unreadable\n");
    EXPECT_EQ(NamesIn(folder / "o"), (Names{"lib$0_1_16x16x4.png"}));

    const Bytes input = ReadFile(folder / "lib.dll");
    unlink((folder / "o/lib$0_1_16x16x4.png").c_str());
    ASSERT_EQ(symlink("../lib.dll", (folder / "o/lib$0_1_16x16x4.png").c_str()), 0);
    const CliRun over = RunCli({"extract", "lib.dll", "--png", "--all-images", "-o", "o"}, folder.path());
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.err.find("brisvane-cli: o/lib$0_1_16x16x4.png: is the input file; not written over\n"),
              std::string::npos)
        << over.err;
    EXPECT_EQ(ReadFile(folder / "lib.dll"), input);
}

// Entries naming one image each write it, so a small file could ask for far more than it holds:
// the exports of one file stop at 16 times its size plus 1 MiB, image by image.
TEST(CliAllImages, OneImageNamedManyTimesStopsAtTheBound)
{
    TestFolder folder;
    mkdir((folder / "o").c_str(), 0755);
    const Bytes noise = MakePng(128, 128, [](int x, int y) {
        return 0xFF000000u | (static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u >> 8);
    });
    constexpr size_t Entries = 200;
    WriteFile(folder / "many.ico", MakeIco({Entry(noise, 1, 128, 128)}));
    const Bytes file = ReadFile(folder / "many.ico");
    // 200 entries, all pointing at the one image after the directory.
    Bytes many(6 + 16 * Entries);
    Put16(many, 2, 1);
    Put16(many, 4, Entries);
    for (size_t i = 0; i < Entries; ++i) {
        std::copy(file.begin() + 6, file.begin() + 18, many.begin() + static_cast<long>(6 + 16 * i));
        Put32(many, 6 + 16 * i + 12, static_cast<uint32_t>(many.size()));
    }
    many.insert(many.end(), noise.begin(), noise.end());
    WriteFile(folder / "many.ico", many);
    const uint64_t bound = 16 * many.size() + (1u << 20);
    const size_t fit = bound / noise.size();
    const CliRun run = RunCli({"extract", "many.ico", "--png", "--all-images", "-o", "o"}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "brisvane-cli: many.ico: icon 0: image " + std::to_string(fit + 1) +
                           ": not written, nor any image after it: the exports of one file stop at 16 times its "
                           "size plus 1 MiB\n");
    EXPECT_EQ(NamesIn(folder / "o").size(), fit);
    EXPECT_EQ(ReadFile(folder / "o/many$0_1_128x128x32.png"), noise);
}

} // namespace
} // namespace brisvane
