// Saving where things go wrong around the save: signals, limits, planted names, odd permissions.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Errors.h"
#include "support/WholeFileWriter.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane {
namespace {

using namespace fixtures;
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

} // namespace
} // namespace brisvane
