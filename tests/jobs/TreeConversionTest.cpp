// The folder-tree conversion's file action over real walks: which files it takes, the names it
// writes, collisions, and a broken icon ending the walk.
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jobs/TreeConversion.h"
#include "jobs/TreeExtraction.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"
#include "walk/FolderWalk.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;

Bytes SolidIco(Rgb color)
{
    IconEntry e;
    e.block = SolidDib(32, 24, color);
    return MakeIco({e});
}

class ConvertTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both folders must exist before any walk; the test for failed saves points the conversion
        // at a folder that is never made, so that every save there fails.
        mkdir((folder / "in").c_str(), 0755);
        mkdir((folder / "out").c_str(), 0755);
    }

    // Walks folder/in; returns the icon files converted, in order.
    std::vector<std::string> Run()
    {
        std::vector<std::string> converting;
        // The hook strips the fixture folder's path and the four characters of "/in/", so
        // "<folder>/in/sub/x.ico" is recorded as "sub/x.ico". The lambda captures the local vector
        // by reference, so the hook is only valid during this call.
        hooks.converting = [&](const std::string& file) { converting.push_back(file.substr(folder.path().size() + 4)); };
        // Each entry the walk yields goes to the conversion, which writes its bitmaps into
        // folder/out. The members buffer, state and hooks are shared between calls, so each call
        // sees what the previous one left.
        WalkFolders(folder / "in", queue, [&](const std::string& dir, const SearchRec& entry) {
            ConvertTreeFile(buffer, state, dir, entry, folder / "out", 61, 41, hooks);
        });
        return converting;
    }

    TestFolder folder;
    BitmapCanvas buffer;
    TreeConversionState state;
    TreeConversionHooks hooks;
    FolderQueue queue;
};

TEST(BitmapNames, UpToAndIncludingTheFirstDot)
{
    EXPECT_EQ(BitmapNameFor("x.ico"), "x.bmp");
    EXPECT_EQ(BitmapNameFor("a.b.ico"), "a.bmp");
    // The name is cut at the first dot, so a name that starts with a dot keeps an empty base and
    // becomes ".bmp".
    EXPECT_EQ(BitmapNameFor(".ico"), ".bmp");
    // Only the extension is rewritten; the base keeps its case, and the new extension is lower
    // case.
    EXPECT_EQ(BitmapNameFor("Tool.ICO"), "Tool.bmp");
}

TEST_F(ConvertTree, TakesIcoInAnyCaseAndNothingElse)
{
    // Only a final ".ico" extension counts, in any case. "c.icon", "d.ic" and "e.ico.bak" are
    // passed over.
    for (const char* name : {"A.ICO", "b.Ico", "c.icon", "d.ic", "e.ico.bak", "Tool.ICO"})
        WriteFile(folder / (std::string("in/") + name), SolidIco({255, 0, 0}));
    // An empty file and a folder with an icon name are walked but never reach the converting hook.
    WriteFile(folder / "in/empty.ico", {});
    mkdir((folder / "in/dir.ico").c_str(), 0755);
    std::vector<std::string> converted = Run();
    // The walk's order within one folder is not fixed, so the list is sorted before comparing.
    std::sort(converted.begin(), converted.end());
    EXPECT_EQ(converted, (std::vector<std::string>{"A.ICO", "Tool.ICO", "b.Ico"}));
    // 2102 is 1078, the offset at which the pixels are read below, plus 32 × 32 bytes of pixels.
    EXPECT_EQ(ReadFile(folder / "out/Tool.bmp").size(), 2102u);
    // Both icons have the same colour, so their bitmaps match byte for byte.
    EXPECT_EQ(ReadFile(folder / "out/A.bmp"), ReadFile(folder / "out/b.bmp"));
}

TEST_F(ConvertTree, EmptyIconLeavesBufferAndStateAlone)
{
    WriteFile(folder / "in/empty.ico", {});
    // The untouched canvas is encoded first, so that any drawing by the empty file would show as a
    // difference.
    const Bytes before = buffer.EncodeBitmapFile();
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(buffer.EncodeBitmapFile(), before);
    EXPECT_EQ(state.CurrentFile, "");
    EXPECT_EQ(state.FileExt, "ico");
}

TEST_F(ConvertTree, LaterFileInWalkOrderWins)
{
    mkdir((folder / "in/sub").c_str(), 0755);
    WriteFile(folder / "in/x.ico", SolidIco({255, 0, 0}));
    WriteFile(folder / "in/sub/x.ico", SolidIco({0, 0, 255})); // a deeper folder comes later
    WriteFile(folder / "in/sub/a.ico", SolidIco({0, 255, 0}));
    WriteFile(folder / "in/sub/a.b.ico", SolidIco({0, 255, 255}));
    const std::vector<std::string> order = Run();
    // Both x.ico files map to out/x.bmp. The later one, from sub, overwrites the earlier, so this
    // pixel byte holds the index of its colour.
    EXPECT_EQ(ReadFile(folder / "out/x.bmp")[1078 + 10], 252); // blue, from sub/x.ico
    // "a.ico" and "a.b.ico" both map to a.bmp, and their order inside sub is not fixed. The test
    // reads the order and expects the colour of whichever came later.
    const bool plainLast = std::find(order.begin(), order.end(), "sub/a.ico") >
                           std::find(order.begin(), order.end(), "sub/a.b.ico");
    EXPECT_EQ(ReadFile(folder / "out/a.bmp")[1078 + 10], plainLast ? 250 : 254);
    // The last file converted lies in sub, so substr(4) drops "sub/". The state keeps the output
    // name of that last file.
    EXPECT_EQ(state.OutputFileName, folder / ("out/" + BitmapNameFor(order.back().substr(4))));
}

TEST_F(ConvertTree, BrokenIconEndsTheWalk)
{
    mkdir((folder / "in/sub").c_str(), 0755);
    WriteFile(folder / "in/broken.ico", {0, 0, 2, 0, 1, 0});
    WriteFile(folder / "in/sub/later.ico", SolidIco({255, 0, 0}));
    // The exception leaves the walk, so sub/later.ico is never converted.
    try {
        Run();
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Icon image is not valid");
    }
    // The current file is left at the icon that failed.
    EXPECT_EQ(state.CurrentFile, folder / "in/broken.ico");
    EXPECT_FALSE(std::ifstream(folder / "out/later.bmp").good());
    // The failed icon leaves no drawing in the canvas's top-left 32 × 32 pixels; each one is still
    // 255.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(buffer.Pixel(x, y), 255);
}

TEST_F(ConvertTree, FailedSavesAreReportedAndTheWalkGoesOn)
{
    WriteFile(folder / "in/a.ico", SolidIco({255, 0, 0}));
    WriteFile(folder / "in/b.ico", SolidIco({255, 0, 0}));
    std::vector<std::string> messages;
    hooks.saveFailed = [&](const std::string&, const std::string& message) { messages.push_back(message); };
    WalkFolders(folder / "in", queue, [&](const std::string& dir, const SearchRec& entry) {
        // "missing" is never created, so each save fails. saveFailed is called once per icon, and
        // the walk carries on.
        ConvertTreeFile(buffer, state, dir, entry, folder / "missing", 61, 41, hooks);
    });
    EXPECT_EQ(messages.size(), 2u);
    // rfind with a start position of 0 only matches at the front, so this checks the message's
    // prefix.
    EXPECT_EQ(messages[0].rfind("Cannot create file " + folder / "missing/", 0), 0u);
}

// A tree deeper than the system's path limit is walked whole, and its files are read, by names
// relative to the open folder. 22 folders of 200 characters make a path of over 4 400 bytes.
TEST_F(ConvertTree, FilesBelowThePathLimitAreReadToo)
{
    const std::string level(200, 'd');
    // Each level is made and opened relative to the descriptor of the level above, because the
    // full path is too long for path-based calls. The parent's descriptor is closed once the child
    // is open.
    int fd = open((folder / "in").c_str(), O_RDONLY | O_DIRECTORY);
    for (int depth = 0; depth < 22; ++depth) {
        ASSERT_EQ(mkdirat(fd, level.c_str(), 0755), 0);
        const int next = openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
    }
    auto put = [fd](const char* name, const Bytes& bytes) {
        const int file = openat(fd, name, O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(write(file, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(file);
    };
    put("deep.ico", SolidIco({0, 0, 255}));
    // A library holding one icon. The conversion ignores it because it only takes .ico files; the
    // extraction below takes it.
    put("deep.dll", MakePe({{{1, {}}, {IconEntry{32, 32, 0, 0, 1, 24, SolidDib(32, 24, {0, 255, 0}), 1}}}}).bytes);
    close(fd);

    EXPECT_EQ(Run().size(), 1u);
    // 22 levels of 201 characters each come to 4422, before the fixture folder's own path is
    // added.
    EXPECT_GT(state.CurrentFile.size(), 4400u);
    EXPECT_EQ(ReadFile(folder / "out/deep.bmp").size(), 2102u);

    IconSource source;
    IconPreview preview;
    TreeExtractionState extraction;
    int written = 0;
    WalkFolders(folder / "in", queue, [&](const std::string& dir, const SearchRec& entry) {
        // FolderFd lets the extraction open the file relative to its folder instead of by its
        // over-long path.
        written += ExtractTreeFile(source, preview, extraction, dir, entry.Name, folder / "out", {}, entry.FolderFd())
                       .written;
    });
    EXPECT_EQ(written, 1);
    // Extracted icons are named base$index.ico.
    EXPECT_EQ(ReadFile(folder / "out/deep$0.ico").size(), 766u);
    // Too deep for the folder's own clean-up, which goes by full paths.
    EXPECT_EQ(std::system(("rm -rf " + folder / "in").c_str()), 0);
}

} // namespace
} // namespace brisvane
