// Saving where things go wrong around the save: signals, limits, planted names and links, odd
// permissions.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/Errors.h"
#include "support/WholeFileWriter.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
using testing::NamesIn;
using testing::TestFolder;

const Bytes Content{'n', 'e', 'w'};

// Runs `body` in a child and returns how it ended: its exit code, or 128 + the signal.
template <typename Body>
int InChild(Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Every save goes both ways: an unnamed temporary linked in at the end where the file system
// has them, and a named temporary from the start where it has not.
struct Way {
    const char* name;
    bool unnamedFirst;
};
const Way Ways[] = {{"unnamed temporary", true}, {"named temporary", false}};

// The name the writer gives its temporary when `number` is the number it drew.
std::string TemporaryName(unsigned number)
{
    char name[40];
    std::snprintf(name, sizeof name, ".brisvane-%016x.tmp", number);
    return name;
}

// Somebody who can write to the folder makes the first names a save will try, one as a file and
// one as a link to a file of theirs: the save that replaces a file takes the next name and leaves
// both alone.
TEST(SaveSafety, PlantedTempNamesAreNeitherOverwrittenNorFollowed)
{
    const Bytes planted{'p', 'l', 'a', 'n', 't', 'e', 'd'};
    const Bytes theirs{'t', 'h', 'e', 'i', 'r', 's'};
    for (const Way& way : Ways) {
        TestFolder folder;
        WriteFile(folder / "a.ico", Bytes{'o', 'l', 'd'});
        WriteFile(folder / TemporaryName(1), planted);
        WriteFile(folder / "theirs", theirs);
        ASSERT_EQ(symlink((folder / "theirs").c_str(), (folder / TemporaryName(2)).c_str()), 0);
        unsigned namesTried = 0;
        WholeFileWriter file(folder / "a.ico", {way.unnamedFirst, [&] { return ++namesTried; }});
        file.Write(Content.data(), Content.size());
        file.Commit();
        EXPECT_EQ(namesTried, 3u) << way.name;
        EXPECT_EQ(ReadFile(folder / "a.ico"), Content) << way.name;
        EXPECT_EQ(ReadFile(folder / TemporaryName(1)), planted) << way.name;
        EXPECT_EQ(ReadFile(folder / "theirs"), theirs) << way.name;
        struct stat link;
        ASSERT_EQ(lstat((folder / TemporaryName(2)).c_str(), &link), 0) << way.name;
        EXPECT_TRUE(S_ISLNK(link.st_mode)) << way.name;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{TemporaryName(1), TemporaryName(2), "a.ico", "theirs"}))
            << way.name;
    }
}

// A file made under the target's name while a new file is being saved is replaced whole, and no
// temporary is left; a new file that nobody races takes no temporary name at all.
TEST(SaveSafety, AFileMadeUnderTheNameDuringTheSaveIsReplaced)
{
    for (const Way& way : Ways) {
        for (const bool raced : {false, true}) {
            TestFolder folder;
            unsigned namesTried = 0;
            WholeFileWriter file(folder / "a.ico", {way.unnamedFirst, [&] { return ++namesTried; }});
            file.Write(Content.data(), Content.size());
            if (raced)
                WriteFile(folder / "a.ico", Bytes{'t', 'h', 'e', 'i', 'r', 's'});
            file.Commit();
            EXPECT_EQ(ReadFile(folder / "a.ico"), Content) << way.name << " raced " << raced;
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.ico"}) << way.name << " raced " << raced;
            EXPECT_EQ(namesTried, way.unnamedFirst && !raced ? 0u : 1u) << way.name << " raced " << raced;
        }
    }
}

// Ctrl-C or a termination request in the middle of a save leaves no temporary file behind.
TEST(SaveSafety, AnInterruptLeavesNoTemporaryBehind)
{
    for (const Way& way : Ways) {
        TestFolder folder;
        for (int signal : {SIGINT, SIGTERM}) {
            const int ended = InChild([&] {
                WholeFileWriter file(folder / "a.ico", {way.unnamedFirst, {}});
                file.Write(Content.data(), Content.size());
                raise(signal);
                file.Commit();
            });
            EXPECT_EQ(ended, 128 + signal) << way.name;
            for (const std::string& name : folder.Names())
                EXPECT_EQ(name.rfind(".brisvane", 0), std::string::npos)
                    << name << " left by signal " << signal << " with a " << way.name;
        }
    }
}

// A replaced file keeps its permissions, but no set-user-id, set-group-id or sticky bit.
TEST(SaveSafety, SpecialPermissionBitsAreNeverCarriedOver)
{
    TestFolder folder;
    const std::string path = folder / "a.ico";
    WriteFile(path, {'o', 'l', 'd'});
    ASSERT_EQ(chmod(path.c_str(), 06777), 0);
    WriteWholeFile(path, Content.data(), Content.size());
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0777u);
}

// No temporary can be made in a folder the user may not write to, but a file there that the
// user may write is still replaced, in place.
TEST(SaveSafety, AWritableFileInAReadOnlyFolderIsOverwrittenInPlace)
{
    TestFolder folder;
    const std::string path = folder / "a.ico";
    WriteFile(path, {'m', 'u', 'c', 'h', ' ', 'o', 'l', 'd', 'e', 'r'});
    const bool root = geteuid() == 0;
    const uid_t nobody = 65534;
    // Root may write anywhere, so the save runs as nobody, who owns the file but not the folder.
    ASSERT_EQ(chmod(folder.path().c_str(), root ? 0755 : 0555), 0);
    if (root) {
        ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
    }
    const int ended = InChild([&] {
        if (root && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(3);
        if (access(folder.path().c_str(), W_OK) == 0)
            _exit(4); // the folder must refuse new files for this to show anything
        try {
            WriteWholeFile(path, Content.data(), Content.size());
        } catch (const Exception&) {
            _exit(1);
        }
    });
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(ReadFile(path), Content);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.ico"});
}

// In place, new bytes that do not fit (here: a file-size limit the old file is within) leave the
// old file as it was, not part cut over.
TEST(SaveSafety, AnInPlaceOverwriteThatDoesNotFitKeepsTheOldFile)
{
    TestFolder folder;
    const std::string path = folder / "a.ico";
    const Bytes old{'m', 'u', 'c', 'h', ' ', 'o', 'l', 'd', 'e', 'r'};
    WriteFile(path, old);
    const bool root = geteuid() == 0;
    const uid_t nobody = 65534;
    ASSERT_EQ(chmod(folder.path().c_str(), root ? 0755 : 0555), 0);
    if (root) {
        ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
    }
    const Bytes larger(8192, 'n');
    const int ended = InChild([&] {
        if (root && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(3);
        if (access(folder.path().c_str(), W_OK) == 0)
            _exit(4);
        signal(SIGXFSZ, SIG_IGN); // as both programs run
        const struct rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(5);
        try {
            WriteWholeFile(path, larger.data(), larger.size());
        } catch (const EFCreateError& e) {
            _exit(e.what() == "Cannot create file " + path ? 0 : 1);
        } catch (const Exception&) {
            _exit(2);
        }
        _exit(6);
    });
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(ReadFile(path), old);
}

// Where the file cannot be written either, nothing changes and the save says so.
TEST(SaveSafety, ANewFileInAReadOnlyFolderCannotBeCreated)
{
    TestFolder folder;
    const bool root = geteuid() == 0;
    ASSERT_EQ(chmod(folder.path().c_str(), root ? 0755 : 0555), 0);
    const int ended = InChild([&] {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        try {
            WriteWholeFile(folder / "a.ico", Content.data(), Content.size());
        } catch (const EFCreateError& e) {
            _exit(e.what() == "Cannot create file " + folder / "a.ico" ? 0 : 2);
        }
        _exit(1);
    });
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(folder.Names().empty());
}

// A terminating signal that comes while a file is rewritten in place waits until the new bytes are
// all in, then ends the process as it would have. Sent as soon as the rewrite is seen to have
// reached a point of the file (its first byte, or half-way), over an old file shorter and longer
// than the new one.
TEST(SaveSafety, ASignalDuringAnInPlaceRewriteWaitsForItsEnd)
{
    constexpr size_t NewSize = 16u << 20;
    constexpr size_t Short = 1u << 19, Long = 24u << 20;
    const Bytes newer(NewSize, 'n');
    const struct {
        int signal;
        size_t oldSize;
        size_t seenAt; // the signal goes once this byte is new
    } cases[] = {
        {SIGINT, Short, 0},  {SIGINT, Short, NewSize / 2}, {SIGINT, Long, 0},       {SIGINT, Long, NewSize / 2},
        {SIGTERM, Short, 0}, {SIGHUP, Long, NewSize / 2},  {SIGQUIT, Long, NewSize / 2},
    };
    TestFolder folder;
    const std::string path = folder / "a.ico";
    WriteFile(path, {'o'});
    const bool root = geteuid() == 0;
    const uid_t nobody = 65534;
    ASSERT_EQ(chmod(folder.path().c_str(), root ? 0755 : 0555), 0);
    if (root) {
        ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE("signal " + std::to_string(c.signal) + ", old file of " + std::to_string(c.oldSize) +
                     " bytes, sent at byte " + std::to_string(c.seenAt));
        WriteFile(path, Bytes(c.oldSize, 'o'));
        const pid_t child = fork();
        if (child == 0) {
            const struct rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore); // SIGQUIT would leave one
            if (root && (setgid(nobody) != 0 || setuid(nobody) != 0))
                _exit(3);
            if (access(folder.path().c_str(), W_OK) == 0)
                _exit(4); // no temporary must be possible, or the rewrite is not in place
            try {
                WriteWholeFile(path, newer.data(), newer.size());
            } catch (const Exception&) {
                _exit(1);
            }
            for (;;)
                pause(); // only the signal ends it
        }
        const int watch = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(watch, 0);
        int status = 0;
        bool sent = false;
        while (!sent && waitpid(child, &status, WNOHANG) == 0) {
            char byte = 0;
            if (pread(watch, &byte, 1, static_cast<off_t>(c.seenAt)) == 1 && byte == 'n')
                sent = kill(child, c.signal) == 0;
            else
                usleep(100); // leaves the processor to the save watched
        }
        if (sent)
            waitpid(child, &status, 0);
        close(watch);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
        const Bytes left = ReadFile(path);
        size_t whole = 0;
        while (whole < left.size() && whole < newer.size() && left[whole] == 'n')
            ++whole;
        EXPECT_TRUE(left == newer) << "torn: " << left.size() << " bytes, the first " << whole << " new";
    }
    chmod(folder.path().c_str(), 0700);
}

// Links in a folder that others may write to and only owners may rename in (sticky, as /tmp):
// one is followed only when it is the caller's or the folder owner's, as the kernel's
// protected_symlinks rule has it. Otherwise the save fails with that reason and the file the link
// names is left alone; not made either, where it does not exist yet.
TEST(SaveSafety, SharedFolderLinksFollowedOnlyFromTrustedOwners)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "links of another user take root to make";
    const uid_t other = 65534;
    const uid_t self = geteuid();
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool victimExists;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky shared folder", 01777, self, other, true, false},
        {"another user's dangling link there", 01777, self, other, false, false},
        {"the caller's link there", 01777, self, self, true, true},
        {"the folder owner's link there", 01777, other, other, true, true},
        {"another user's link in a shared folder, not sticky", 0777, self, other, true, true},
        {"another user's link in a sticky folder not writable by others", 01775, self, other, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
        const std::string shared = folder / "shared";
        ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
        ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
        const std::string victim = folder / "victim";
        const Bytes theirs{'t', 'h', 'e', 'i', 'r', 's'};
        if (c.victimExists)
            WriteFile(victim, theirs);
        const std::string link = shared + "/a.ico";
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        std::string failure;
        try {
            WriteWholeFile(link, Content.data(), Content.size());
        } catch (const Exception& e) {
            failure = FailureReport(e);
        }
        if (c.followed) {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(ReadFile(victim), Content);
        } else {
            EXPECT_EQ(failure, "Cannot create file " + link +
                                   ": is a link owned by another user in a shared folder; not followed");
            EXPECT_EQ(access(victim.c_str(), F_OK) == 0, c.victimExists);
            if (c.victimExists) {
                EXPECT_EQ(ReadFile(victim), theirs);
            }
        }
        struct stat info;
        ASSERT_EQ(lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link itself is never replaced";
        EXPECT_EQ(NamesIn(shared), std::vector<std::string>{"a.ico"});
    }
}

// Every link on the way is held to the rule: the caller's own link in a private folder that names
// another user's link in a shared one is refused there.
TEST(SaveSafety, EachLinkOnTheWayIsHeldToTheSharedFolderRule)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "links of another user take root to make";
    TestFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    const std::string shared = folder / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const Bytes theirs{'t', 'h', 'e', 'i', 'r', 's'};
    WriteFile(folder / "victim", theirs);
    ASSERT_EQ(symlink((folder / "victim").c_str(), (shared + "/planted").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/planted").c_str(), 65534, 65534), 0);
    ASSERT_EQ(symlink("shared/planted", (folder / "mine.ico").c_str()), 0);
    try {
        WriteWholeFile(folder / "mine.ico", Content.data(), Content.size());
        ADD_FAILURE() << "saved through another user's link";
    } catch (const Exception& e) {
        EXPECT_EQ(FailureReport(e), "Cannot create file " + folder / "mine.ico" +
                                        ": is a link owned by another user in a shared folder; not followed");
    }
    EXPECT_EQ(ReadFile(folder / "victim"), theirs);
}

// A target that cannot be a file the save replaces says why: a link that leads back to itself, a
// link to a device.
TEST(SaveSafety, TargetsThatAreNoFileSayWhy)
{
    TestFolder folder;
    ASSERT_EQ(symlink("loop1.ico", (folder / "loop1.ico").c_str()), 0);
    ASSERT_EQ(symlink("loop3.ico", (folder / "loop2.ico").c_str()), 0);
    ASSERT_EQ(symlink("loop2.ico", (folder / "loop3.ico").c_str()), 0);
    ASSERT_EQ(symlink("/dev/full", (folder / "full.ico").c_str()), 0);
    const struct {
        std::string name, reason;
    } cases[] = {
        {"loop1.ico", "Too many levels of symbolic links"},
        {"loop2.ico", "Too many levels of symbolic links"},
        {"full.ico", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WriteWholeFile(folder / c.name, Content.data(), Content.size());
            ADD_FAILURE() << "saved";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(FailureReport(e), "Cannot create file " + folder / c.name + ": " + c.reason);
        }
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"full.ico", "loop1.ico", "loop2.ico", "loop3.ico"}));
}

} // namespace
} // namespace brisvane
