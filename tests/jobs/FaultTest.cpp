// Faults met during a job: a disk that fills up, an output folder that goes away, inputs that
// change between the listing and the read. The job goes on or stops as documented; no partial
// file stands and nothing written before is lost.
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jobs/GroupExport.h"
#include "jobs/TreeConversion.h"
#include "jobs/TreeExtraction.h"
#include "support/Errors.h"
#include "support/OutputNames.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"
#include "walk/FolderWalk.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;

Bytes Library()
{
    IconEntry e;
    e.block = SolidDib(32, 24, {255, 0, 0});
    return MakePe({{FixtureName{1, {}}, {e}}}).bytes;
}

Bytes Icon()
{
    IconEntry e;
    e.block = SolidDib(32, 24, {0, 0, 255});
    return MakeIco({e});
}

[[noreturn]] void SaveBitmapUnderFileSizeLimit(const std::string& path)
{
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = 1000; // less than the 2102 bytes of a bitmap
    setrlimit(RLIMIT_FSIZE, &limit);
    BitmapCanvas buffer;
    try {
        buffer.SaveBitmapFile(path);
    } catch (const EWriteError& e) {
        _exit(std::string(e.what()) == "Stream write error" ? 0 : 2);
    } catch (...) {
        _exit(3);
    }
    _exit(1);
}

TEST(Faults, FullDiskKeepsTheEarlierBitmap)
{
    TestFolder folder;
    const std::string path = folder / "a.bmp";
    WriteFile(path, {1, 2, 3});
    EXPECT_EXIT(SaveBitmapUnderFileSizeLimit(path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.bmp"});
}

TEST(Faults, OutputFolderRemovedDuringATreeExtraction)
{
    TestFolder folder;
    mkdir((folder / "in").c_str(), 0755);
    mkdir((folder / "out").c_str(), 0755);
    for (const char* name : {"a.dll", "b.dll", "c.dll"})
        WriteFile(folder / (std::string("in/") + name), Library());
    IconSource source;
    IconPreview preview;
    TreeExtractionState state;
    TreeFileHooks hooks;
    int failed = 0;
    hooks.save.failed = [&](const std::string&, const std::string&) { ++failed; };
    FolderQueue queue;
    int handled = 0;
    WalkFolders(folder / "in", queue, [&](const std::string& dir, const SearchRec& entry) {
        ExtractTreeFile(source, preview, state, dir, entry.Name, folder / "out", hooks);
        if (++handled == 1) {
            const std::string first = folder / ("out/" + BaseNameOf(entry.Name) + "$0.ico");
            unlink(first.c_str());
            rmdir((folder / "out").c_str());
        }
    });
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(failed, 2); // the walk went on; the later saves failed quietly
}

TEST(Faults, OutputUnderAFileIsRefusedForEverySave)
{
    TestFolder folder;
    WriteFile(folder / "plain", {0});
    BitmapCanvas buffer;
    EXPECT_THROW(buffer.SaveBitmapFile(folder / "plain/x.bmp"), EFCreateError);
    EXPECT_EQ(ReadFile(folder / "plain"), Bytes{0});
}

TEST(Faults, InputsChangingBetweenListingAndRead)
{
    TestFolder folder;
    mkdir((folder / "in").c_str(), 0755);
    mkdir((folder / "out").c_str(), 0755);
    WriteFile(folder / "in/gone.dll", Library());
    IconSource source;
    IconPreview preview;
    TreeExtractionState state;
    FolderQueue queue;
    // Extraction: a file removed after the listing counts no icons.
    WalkFolders(folder / "in", queue, [&](const std::string& dir, const SearchRec& entry) {
        unlink(JoinPath(dir, entry.Name).c_str());
        EXPECT_EQ(ExtractTreeFile(source, preview, state, dir, entry.Name, folder / "out", {}).written, 0);
    });
    EXPECT_EQ(state.IconCount, 0);

    // Conversion: an icon file cut short after the listing ends the command with its message.
    WriteFile(folder / "in/cut.ico", Icon());
    BitmapCanvas buffer;
    TreeConversionState conversion;
    try {
        WalkFolders(folder / "in", queue, [&](const std::string& dir, const SearchRec& entry) {
            truncate(JoinPath(dir, entry.Name).c_str(), 3);
            ConvertTreeFile(buffer, conversion, dir, entry, folder / "out", 61, 41, {});
        });
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    struct stat info;
    EXPECT_NE(stat((folder / "out/cut.bmp").c_str(), &info), 0);
}

// A source cut short while its groups are exported: the read that fails is the source's, under
// its icon, and no failed save of the output it would have made.
TEST(Faults, ASourceCutShortDuringAnExportIsTheSourcesFailure)
{
    TestFolder folder;
    Bytes damaged = MakePng(48, 48, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 5 + y * 700); });
    damaged[damaged.size() - 30] ^= 0x55; // inside the image data: the header still reads
    const std::string path = folder / "cut.dll";
    WriteFile(path, MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 24, {255, 0, 0}), 1)}},
                            {FixtureName{2, {}}, {Entry(SolidDib(512, 32, {0, 255, 0}), 2, 0, 0), Entry(damaged, 3, 48, 48)}}})
                        .bytes);
    IconSource source;
    std::vector<std::string> events;
    ExportHooks hooks;
    // Group 1 was read with group 0; its damaged PNG sends it back to the file after this, for
    // the bitmap's rows beyond the first MiB, which no earlier read brought in.
    hooks.saved = [&](const std::string& saved) {
        events.push_back("saved " + NameOf(saved));
        truncate(path.c_str(), 0x400);
    };
    hooks.failed = [&](const std::string& failed, const std::string& message) {
        events.push_back("failed " + NameOf(failed) + ": " + message);
    };
    hooks.unreadable = [&](int index, const std::string& message) {
        events.push_back("icon " + std::to_string(index) + ": " + message);
    };
    const IconSaveTally tally =
        ExportGroupsOfFile(source, path, source.Count(path), folder.path(), "cut", {ExportKind::Png, 40}, hooks);
    EXPECT_EQ(events, (std::vector<std::string>{"saved cut$0.png", "icon 1: Stream read error"}));
    EXPECT_EQ(tally.failed, 0);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"cut$0.png", "cut.dll"}));
}

} // namespace
} // namespace brisvane
