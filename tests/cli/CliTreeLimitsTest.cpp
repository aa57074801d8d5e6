// The tree commands with several workers under the limits a user may set: an address-space limit
// that one worker's run fits in, and a descriptor limit that one worker's run fits in, give the
// same files, lines and status with two.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sched.h>
#include <sys/resource.h>

#include "RunCli.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;
using testing::TestFolder;
using namespace clitest;

// AddressSanitizer reserves terabytes of address space at start: no address-space limit there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryLimitsApply = false;
#else
constexpr bool MemoryLimitsApply = true;
#endif

struct Outcome {
    int status = -1;
    std::string out, err;
    std::map<std::string, std::string> files;
};

Outcome RunTree(const TestFolder& folder, const std::vector<std::string>& args, const std::string& jobs,
                RunOptions options)
{
    fs::remove_all(folder / "out");
    fs::create_directories(folder / "out");
    options.environment = {"BRISVANE_JOBS=" + jobs};
    const CliRun run = RunCli(args, folder.path(), options);
    return {run.status, run.out, run.err, FolderContents(folder / "out")};
}

void ExpectSameAsOneWorker(const TestFolder& folder, const std::vector<std::string>& args, const RunOptions& options,
                           size_t files)
{
    const Outcome one = RunTree(folder, args, "1", options);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(one.files.size(), files);
    const Outcome two = RunTree(folder, args, "2", options);
    EXPECT_EQ(two.status, one.status);
    EXPECT_EQ(two.err, one.err);
    EXPECT_EQ(two.out, one.out);
    EXPECT_EQ(two.files.size(), one.files.size());
    EXPECT_TRUE(two.files == one.files) << "the outputs differ";
}

// 30 groups of 16 images of 256 KiB each out of 32 stored once: an 8 MiB library whose icon files
// take 120 MiB, within the exports' bound of 16 times the input.
Bytes LibraryOfLargeIconFiles()
{
    constexpr int Images = 32;
    std::vector<Bytes> blocks;
    for (int image = 0; image < Images; ++image)
        blocks.emplace_back(size_t{256} << 10, static_cast<uint8_t>(image + 1));
    std::vector<GroupResource> groups;
    for (int group = 0; group < 30; ++group) {
        std::vector<IconEntry> entries;
        for (int entry = 0; entry < 16; ++entry) {
            const int image = (group + entry) % Images;
            entries.push_back(Entry(blocks[static_cast<size_t>(image)], static_cast<uint16_t>(image + 1), 0, 0));
        }
        groups.push_back({FixtureName{static_cast<uint16_t>(group + 1), {}}, entries});
    }
    return MakePe(groups).bytes;
}

// Room for one worker's run (about 14 MiB), not for the 120 MiB of icon files all kept at once.
constexpr rlim_t MemoryLimitForLargeIconFiles = rlim_t{64} << 20;

Bytes SmallLibrary()
{
    return MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {0, 0, 128}), 1, 32, 32, 16, 4)}}}).bytes;
}

// Outputs made ahead of the walk count against its bound: under a limit that one worker's run
// fits in, two keep no more of them than fits, and every icon file is written.
TEST(CliTreeLimits, OutputsKeptAheadFitWhereOneWorkerFits)
{
    if (!MemoryLimitsApply)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    if (Processors() < 2)
        GTEST_SKIP() << "one processor: one worker only";
    TestFolder folder;
    fs::create_directories(folder / "tree/sub");
    WriteFile(folder / "tree/large.dll", LibraryOfLargeIconFiles());
    RunOptions options;
    options.memoryLimit = MemoryLimitForLargeIconFiles;
    ExpectSameAsOneWorker(folder, {"extract-tree", "tree", "-o", "out", "--original", "-v"}, options, 30);
    // The same with the folders kept: the outputs below the output folder count alike.
    fs::rename(folder / "tree/large.dll", folder / "tree/sub/large.dll");
    ExpectSameAsOneWorker(folder, {"extract-tree", "tree", "-o", "out", "--original", "-v", "--keep-folders"}, options,
                          31);
}

// 200 folders with one library each: every folder's descriptor held for the files worked on
// ahead in it. Under descriptor limits one worker's run fits in, two give the same files and
// lines; a file a worker cannot open for want of descriptors is done again by the walk.
TEST(CliTreeLimits, FewDescriptorsGiveTheSameFilesAsOneWorker)
{
    if (Processors() < 2)
        GTEST_SKIP() << "one processor: one worker only";
    TestFolder folder;
    const Bytes library = SmallLibrary();
    for (int n = 0; n < 200; ++n) {
        const std::string at = folder / ("tree/d" + std::to_string(n));
        fs::create_directories(at);
        WriteFile(at + "/app" + std::to_string(n) + ".exe", library);
    }
    for (const rlim_t limit : {rlim_t{16}, rlim_t{24}, rlim_t{40}}) {
        SCOPED_TRACE(limit);
        RunOptions options;
        options.descriptorLimit = limit;
        ExpectSameAsOneWorker(folder, {"extract-tree", "tree", "-o", "out", "-v"}, options, 200);
    }
}

} // namespace
} // namespace brisvane
