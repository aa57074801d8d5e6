// Reading files as they are found: cut short while read, endless or huge, or not files at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "containers/IconIndex.h"
#include "containers/IconSource.h"
#include "containers/SectionMap.h"
#include "icons/DrawableIcon.h"
#include "support/Errors.h"
#include "support/PositionalFile.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::TestFolder;

// Images large enough to lie beyond what was read while parsing.
Bytes LargeDib(Rgb color)
{
    return SolidDib(128, 32, color);
}

Bytes TwoIconPe()
{
    return MakePe({{{1, {}}, {IconEntry{128, 128, 0, 0, 1, 32, LargeDib({255, 0, 0}), 1}}},
                   {{2, {}}, {IconEntry{128, 128, 0, 0, 1, 32, LargeDib({0, 0, 255}), 2}}}})
        .bytes;
}

// Another program cutting the file short while it is read makes the reads fail: no icon, no
// signal. (A mapping raised SIGBUS here.)
TEST(PositionalRead, AFileCutShortAfterParsingYieldsNoIcons)
{
    TestFolder folder;
    const std::string path = folder / "a.dll";
    const Bytes pe = TwoIconPe();
    WriteFile(path, pe);
    const IconIndex index = IconIndex::Parse(PositionalFile::Open(FileLocation::Path(path)));
    ASSERT_EQ(index.Count(), 2);
    ASSERT_EQ(truncate(path.c_str(), 0x400), 0); // headers stay, resources go
    EXPECT_FALSE(index.Icon(0));
    EXPECT_FALSE(index.Describe(1));
    if (const auto group = index.Group(1)) { // the directories may have been read already
        EXPECT_THROW(group->images.at(0).block->Bytes(0, 100), EReadError);
    }
}

TEST(PositionalRead, AnIconFileCutShortAfterLoadingIsNotValid)
{
    TestFolder folder;
    const std::string path = folder / "a.ico";
    WriteFile(path, MakeIco({IconEntry{128, 128, 0, 0, 1, 32, LargeDib({255, 0, 0})}}));
    DrawableIcon icon;
    icon.LoadIconFile(path);
    ASSERT_EQ(truncate(path.c_str(), 30), 0);
    try {
        icon.DecodedImage();
        FAIL() << "decoded a block that is gone";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Icon image is not valid");
    }
}

// A regular file whose size says 0 but that reads on forever: only the size is believed.
TEST(PositionalRead, AnEndlessFileIsReadNoFurtherThanItsSize)
{
    DrawableIcon icon;
    EXPECT_THROW(icon.LoadIconFile(std::string("/proc/self/pagemap")), EReadError);
    IconSource source;
    EXPECT_EQ(source.Count(std::string("/proc/self/pagemap")), 0);
}

// A 5 GB icon file whose image lies at its start: converting it reads the directory and that
// block, so memory stays small whatever the file's size.
TEST(PositionalRead, AHugeIconFileCostsOnlyItsDirectoryAndBlock)
{
    TestFolder folder;
    const std::string path = folder / "huge.ico";
    WriteFile(path, MakeIco({IconEntry{32, 32, 0, 0, 1, 4, SolidDib(32, 4, {0, 128, 0})}}));
    ASSERT_EQ(truncate(path.c_str(), 5LL << 30), 0); // sparse: no disk used
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DrawableIcon icon;
        icon.LoadIconFile(path);
        const bool green = icon.DecodedImage().PixelColor(5, 5) == Rgb{0, 128, 0};
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        _exit(green && usage.ru_maxrss < 200 * 1024 ? 0 : 1); // kilobytes
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Whatever is not a regular file is looked at, never opened: opening a FIFO or a device can
// wake a writer, rewind a tape or block.
TEST(PositionalRead, ANonRegularFileIsNeverOpened)
{
    TestFolder folder;
    const std::string fifo = folder / "x.exe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);

    IconSource source;
    EXPECT_EQ(source.Count(fifo), 0);
    DrawableIcon icon;
    EXPECT_THROW(icon.LoadIconFile(fifo), EFOpenError);

    alignas(inotify_event) char events[4096];
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the FIFO was opened";
    close(watch);
}

// The lookup must agree with the plain rule, first section in table order, for overlapping,
// nested, empty and repeated sections alike.
TEST(SectionLookup, AgreesWithAScanInTableOrder)
{
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const size_t count = round < 20 ? 10 : 200; // both sides of the scan limit
        std::vector<PeSection> sections;
        for (size_t i = 0; i < count; ++i)
            sections.push_back({uint32_t(random() % 64) * 0x100, uint32_t(random() % 8) * 0x100,
                                uint32_t(i) * 0x10000});
        const SectionMap map(sections);
        for (int query = 0; query < 500; ++query) {
            const uint64_t rva = random() % (72 * 0x100);
            const uint64_t length = random() % 0x300;
            std::optional<uint64_t> expected;
            for (const PeSection& s : sections)
                if (s.virtualAddress <= rva && rva + length <= uint64_t{s.virtualAddress} + s.rawSize) {
                    expected = s.rawOffset + (rva - s.virtualAddress);
                    break;
                }
            ASSERT_EQ(map.FileOffset(rva, length), expected) << "round " << round << " rva " << rva;
        }
    }
}

} // namespace
} // namespace brisvane
