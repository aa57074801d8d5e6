// A work done ahead of a walk that runs short (its log will keep no more bytes, or no descriptor
// is left) is handed back: its log stops where it stopped, and done again past the effects made,
// it writes what the walk's thread would have.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

#include "support/DeferredEffects.h"
#include "support/PositionalFile.h"
#include "support/WholeFileWriter.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using fixtures::Bytes;
using testing::TestFolder;

// Three saves of 10 bytes each.
void SaveThree(const TestFolder& folder, std::vector<std::string>& lines)
{
    const Bytes bytes(10, 0x5A);
    for (const char* name : {"a", "b", "c"}) {
        WriteWholeFile(folder / name, bytes.data(), bytes.size());
        MakeEffect([&lines, name] { lines.push_back(name); });
    }
}

TEST(DeferredEffects, OutputsKeepingTooMuchHandTheWorkBack)
{
    TestFolder folder;
    std::vector<std::string> lines;
    EffectLog log;
    uint64_t kept = 0;
    log.AskBeforeKeeping([&kept](uint64_t bytes) { return (kept += bytes) <= 20; });
    bool handedBack = false;
    {
        const EffectsRecordedIn recorded(log);
        try {
            SaveThree(folder, lines);
        } catch (const WorkHandedBack&) {
            handedBack = true;
        }
    }
    ASSERT_TRUE(handedBack);
    EXPECT_TRUE(folder.Names().empty()) << "a save was made while recorded";
    const auto stoppedAt = log.Make();
    ASSERT_TRUE(stoppedAt);
    EXPECT_EQ(*stoppedAt, 4u); // two saves and their lines
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
    {
        const EffectsAlreadyMade made(*stoppedAt);
        SaveThree(folder, lines);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "b", "c"}));
}

// No descriptor left: a work ahead is handed back, where the walk's own thread is told why.
TEST(DeferredEffects, NoDescriptorLeftHandsAWorkAheadBack)
{
    TestFolder folder;
    fixtures::WriteFile(folder / "input", Bytes(4, 1));
    // Every descriptor below a low limit taken.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const rlimit low{64, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(fd);
    const FileLocation input = FileLocation::Path(folder / "input");
    EffectLog log;
    bool handedBack = false;
    {
        const EffectsRecordedIn recorded(log);
        try {
            PositionalFile::Open(input);
        } catch (const WorkHandedBack&) {
            handedBack = true;
        }
    }
    const bool opened = PositionalFile::Open(input) != nullptr;
    const int error = errno;
    for (const int fd : taken)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(handedBack);
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, EMFILE);
    EXPECT_EQ(log.Make(), std::optional<size_t>(0));
}

} // namespace
} // namespace brisvane
