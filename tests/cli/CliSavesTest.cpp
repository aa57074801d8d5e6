// Saves among other users and interruptions: Ctrl-C while a file in a read-only folder is
// rewritten in place, and links another user planted where an output goes.
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RunCli.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::NamesIn;
using testing::TestFolder;
using namespace clitest;

constexpr uid_t Nobody = 65534;

// 48 images of 256 x 256 of noise, as PNG files: packed, an icon file of about 11 MiB.
std::vector<std::string> WriteNoiseImages(const TestFolder& folder)
{
    std::vector<std::string> names;
    uint32_t noise = 1;
    for (int n = 0; n < 48; ++n) {
        names.push_back("n" + std::to_string(n) + ".png");
        WriteFile(folder / names.back(), MakePng(256, 256, [&](int, int) {
                      noise = noise * 1664525u + 1013904223u;
                      return 0xFF000000u | noise >> 8;
                  }));
    }
    return names;
}

// Starts brisvane-cli in `cwd` as nobody (when the tests run as root, so permissions count).
pid_t StartAsNobody(const std::vector<std::string>& args, const std::string& cwd)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (chdir(cwd.c_str()) != 0 || null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0)
            _exit(127);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(127);
        std::vector<char*> argv{const_cast<char*>(BRISVANE_CLI)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(BRISVANE_CLI, argv.data());
        _exit(127);
    }
    return pid;
}

// Ctrl-C while pack rewrites an earlier file in a folder nobody may add files to: the rewrite ends
// before the program does, so the file is the new one, never part of each. The signal goes once
// the rewrite is seen to have reached a point of the file, from its start to near its end.
TEST(CliSaves, AnInterruptNeverTearsAFileRewrittenInPlace)
{
    TestFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    std::vector<std::string> pack = WriteNoiseImages(folder);
    pack.insert(pack.begin(), {"pack", "out.ico"});
    ASSERT_EQ(RunCli(pack, folder.path()).status, 0);
    const Bytes newer = ReadFile(folder / "out.ico");
    ASSERT_GT(newer.size(), 10u << 20);
    const Bytes old(1u << 20, 'o');
    const std::string ro = folder / "ro", output = ro + "/out.ico";
    pack[1] = "ro/out.ico";
    ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
    WriteFile(output, old);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(output.c_str(), Nobody, Nobody), 0);
    } else {
        ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    }
    const struct {
        int signal;
        size_t seenAt; // a share of the new file, in eighths
    } cases[] = {{SIGINT, 0}, {SIGINT, 3}, {SIGINT, 6}, {SIGTERM, 2}, {SIGHUP, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("signal " + std::to_string(c.signal) + " at " + std::to_string(c.seenAt) + "/8");
        WriteFile(output, old);
        // The first byte from there on that is new neither as a byte of the old file nor as the
        // zeros of a reserved length.
        size_t at = newer.size() / 8 * c.seenAt;
        while (newer[at] == 0 || newer[at] == 'o')
            ++at;
        const pid_t pid = StartAsNobody(pack, folder.path());
        const int watch = open(output.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(watch, 0);
        int status = 0;
        bool sent = false;
        while (!sent && waitpid(pid, &status, WNOHANG) == 0) {
            uint8_t byte = 0;
            if (pread(watch, &byte, 1, static_cast<off_t>(at)) == 1 && byte == newer[at])
                sent = kill(pid, c.signal) == 0;
            else
                usleep(100); // leaves the processor to the run watched
        }
        if (sent)
            waitpid(pid, &status, 0);
        close(watch);
        // Ended by the signal once the file was whole, or done before the signal came.
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == c.signal) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "status " << status;
        const Bytes left = ReadFile(output);
        size_t same = 0;
        while (same < left.size() && same < newer.size() && left[same] == newer[same])
            ++same;
        EXPECT_TRUE(left == newer)
            << "torn: " << left.size() << " bytes, the first " << same << " of the new file's " << newer.size();
        EXPECT_EQ(NamesIn(ro), std::vector<std::string>{"out.ico"});
    }
}

const std::string NotFollowed = ": is a link owned by another user in a shared folder; not followed\n";

// In a folder everybody may add files to and only owners may rename in (as /tmp), another user's
// link where an output goes is not followed: the save fails and the file it names is untouched.
// The caller's own links, and the folder owner's, are followed as anywhere else.
TEST(CliSaves, OutputLinksOfAnotherUserInASharedFolderAreNotFollowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "links of another user take root to make";
    TestFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    WriteFile(folder / "p.png", MakePng(16, 16, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x << 8 | y); }));
    WriteFile(folder / "notepad.exe", MakePe({{FixtureName{1, {}}, {Entry(SolidDib(32, 4, {0, 0, 255}), 1)}}}).bytes);
    const Bytes theirs{'t', 'h', 'e', 'i', 'r', 's', '\n'};
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string link; // in the shared folder
        uid_t linkOwner, folderOwner;
        std::string err; // empty: the link is followed and the victim replaced
    } cases[] = {
        {"pack, another user's link", {"pack", "sticky/out.ico", "p.png"}, "out.ico", Nobody, 0,
         "brisvane-cli: Cannot create file sticky/out.ico" + NotFollowed},
        {"extract, another user's link", {"extract", "notepad.exe", "-o", "sticky"}, "notepad$0.ico", Nobody, 0,
         "brisvane-cli: Cannot create file sticky/notepad$0.ico" + NotFollowed},
        {"pack, the caller's link", {"pack", "sticky/out.ico", "p.png"}, "out.ico", 0, 0, ""},
        {"pack, the folder owner's link", {"pack", "sticky/out.ico", "p.png"}, "out.ico", Nobody, Nobody, ""},
        {"extract, the caller's link", {"extract", "notepad.exe", "-o", "sticky"}, "notepad$0.ico", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sticky = folder / "sticky";
        ASSERT_EQ(mkdir(sticky.c_str(), 0755), 0);
        ASSERT_EQ(chown(sticky.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
        WriteFile(folder / "victim", theirs);
        const std::string link = sticky + "/" + c.link;
        ASSERT_EQ(symlink((folder / "victim").c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        const CliRun run = RunCli(c.args, folder.path());
        if (c.err.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(ReadFile(folder / "victim"), theirs);
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, c.err);
            EXPECT_EQ(ReadFile(folder / "victim"), theirs);
        }
        struct stat info;
        ASSERT_EQ(lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ(NamesIn(sticky), std::vector<std::string>{c.link});
        unlink(link.c_str());
        rmdir(sticky.c_str());
    }
}

} // namespace
} // namespace brisvane
