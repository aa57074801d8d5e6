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
    // Images, not icons: a group of three gives three files.
    EXPECT_NE(icons.out.find("5 images written"), std::string::npos) << icons.out;
    const CliRun cursors =
        RunCli({"extract-tree", "tree", "--cursors", "--png", "--all-images", "-o", "o"}, folder.path());
    EXPECT_EQ(cursors.status, 0) << cursors.err;
    EXPECT_NE(cursors.out.find("2 images written"), std::string::npos) << cursors.out;
    EXPECT_EQ(NamesIn(folder / "o"), (Names{"lib$0_1_16x16x4.png", "lib$0_2_48x48x8.png", "lib$0_3_32x32x32.png",
                                            "lib$1_1_16x16x24.png", "ptr$0_1_32x32x1.png", "ptr$0_1_32x32x4.png",
                                            "ptr$1_1_32x32x1.png"}));
}

// Two inputs of one base name: the later one's images of a group replace the earlier one's as a
// set. Files of the earlier set written again say what they replace; the rest of it is removed,
// and the run says so. A group the later input lacks keeps its set, and a file of a set's name
// that the run did not write stays.
Bytes SetOfTwo()
{
    return MakePe({{FixtureName{1, {}},
                    {Entry(SolidDib(16, 32, {1, 2, 3}), 1, 16, 16), Entry(SolidDib(32, 32, {4, 5, 6}), 2)}},
                   {FixtureName{2, {}}, {Entry(SolidDib(16, 24, {7, 8, 9}), 3, 16, 16, 0, 24)}}})
        .bytes;
}

Bytes LaterSet()
{
    return MakePe({{FixtureName{1, {}},
                    {Entry(SolidDib(48, 32, {10, 11, 12}), 1, 48, 48), Entry(SolidDib(32, 32, {13, 14, 15}), 2)}}})
        .bytes;
}

const Names SetsAfterReplacing{"x$0_1_48x48x32.png", "x$0_2_32x32x32.png", "x$0_3_64x64x32.png", "x$1_1_16x16x24.png"};

TEST(CliAllImages, ALaterInputReplacesTheSetWhole)
{
    TestFolder folder;
    for (const char* dir : {"a", "b", "o"})
        mkdir((folder / dir).c_str(), 0755);
    WriteFile(folder / "a/x.dll", SetOfTwo());
    WriteFile(folder / "b/x.dll", LaterSet());
    WriteFile(folder / "o/x$0_3_64x64x32.png", Bytes{1, 2, 3}); // there before the run
    const CliRun run =
        RunCli({"extract", "a/x.dll", "b/x.dll", "--png", "--all-images", "-o", "o", "-v"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "o/x$0_1_16x16x32.png <- a/x.dll\n"
                       "o/x$0_2_32x32x32.png <- a/x.dll\n"
                       "o/x$1_1_16x16x24.png <- a/x.dll\n"
                       "a/x.dll: 2 icons, 3 written, 0 saves failed, 0 unreadable\n"
                       "o/x$0_1_48x48x32.png <- b/x.dll, replacing the set from a/x.dll\n"
                       "o/x$0_2_32x32x32.png <- b/x.dll, replacing the one from a/x.dll\n"
                       "o/x$0_1_16x16x32.png: removed, its set from a/x.dll replaced by b/x.dll\n"
                       "b/x.dll: 1 icon, 2 written, 0 saves failed, 0 unreadable\n"
                       "2 files, 5 written, 2 replaced an earlier one of this run, 1 removed with a replaced set, "
                       "0 saves failed, 0 unreadable\n");
    EXPECT_EQ(NamesIn(folder / "o"), SetsAfterReplacing);
    EXPECT_EQ(ReadFile(folder / "o/x$0_3_64x64x32.png"), (Bytes{1, 2, 3}));
    ExpectRgbaOf(folder / "o/x$0_2_32x32x32.png", {13, 14, 15, 255});
}

// A link at a name of the earlier set was there before the run: the save went through it, and the
// set's replacement leaves the link as it is.
TEST(CliAllImages, ALinkOfTheReplacedSetStays)
{
    TestFolder folder;
    for (const char* dir : {"a", "b", "o"})
        mkdir((folder / dir).c_str(), 0755);
    WriteFile(folder / "a/x.dll", SetOfTwo());
    WriteFile(folder / "b/x.dll", LaterSet());
    ASSERT_EQ(symlink("../kept.png", (folder / "o/x$0_1_16x16x32.png").c_str()), 0);
    const CliRun run =
        RunCli({"extract", "a/x.dll", "b/x.dll", "--png", "--all-images", "-o", "o", "-v"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("o/x$0_1_16x16x32.png: not removed, a link there before the run\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("2 replaced an earlier one of this run, 0 saves failed"), std::string::npos) << run.out;
    struct stat info;
    ASSERT_EQ(lstat((folder / "o/x$0_1_16x16x32.png").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ExpectRgbaOf(folder / "kept.png", {1, 2, 3, 255}); // written through the link by the first input
}

// The same in a tree, whatever the number of workers: the set met later in the walk replaces.
TEST(CliAllImages, TreeReplacesTheSetWithAnyWorkers)
{
    TestFolder folder;
    mkdir((folder / "tree").c_str(), 0755);
    mkdir((folder / "tree/sub").c_str(), 0755);
    WriteFile(folder / "tree/x.dll", SetOfTwo());
    WriteFile(folder / "tree/sub/x.dll", LaterSet());
    std::string first;
    for (const char* jobs : {"1", "2", "4"}) {
        SCOPED_TRACE(jobs);
        const std::string out = folder / (std::string("o") + jobs);
        mkdir(out.c_str(), 0755);
        WriteFile(out + "/x$0_3_64x64x32.png", Bytes{1, 2, 3});
        RunOptions options;
        options.environment = {std::string("BRISVANE_JOBS=") + jobs};
        const CliRun run =
            RunCli({"extract-tree", "tree", "--png", "--all-images", "-o", out, "-v"}, folder.path(), options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(out + "/x$0_1_16x16x32.png: removed, its set from tree/x.dll replaced by "
                                     "tree/sub/x.dll\n"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("5 images written, 2 replaced an earlier one of this run, 1 removed with a replaced "
                               "set, 0 saves failed"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(NamesIn(out), SetsAfterReplacing);
        std::string same = run.out;
        for (size_t at; (at = same.find(out)) != std::string::npos;)
            same.replace(at, out.size(), "OUT");
        if (first.empty())
            first = same;
        EXPECT_EQ(same, first);
    }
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
