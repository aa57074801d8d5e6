// The breadth-first walk: order, the derived attribute values, and trees that must not trap it.
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <map>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"
#include "support/FileIdentity.h"
#include "walk/FolderWalk.h"

namespace brisvane {
namespace {

using testing::TestFolder;

// Creates an empty file at `path` by writing it with no content.
void Touch(const std::string& path)
{
    fixtures::WriteFile(path, {});
}

// One entry as the file action received it: the folder it was listed in, its name, its attribute
// value and whether it links to a folder.
struct Seen {
    std::string dir;
    std::string name;
    int32_t attr;
    bool linksToFolder;
};

// Walks from `root` and returns every entry handed to the file action, in the order handed,
// leaving `queue` filled for the caller to inspect.
std::vector<Seen> Walk(const std::string& root, FolderQueue& queue)
{
    std::vector<Seen> seen;
    WalkFolders(root, queue, [&](const std::string& dir, const SearchRec& entry) {
        seen.push_back({dir, entry.Name, entry.Attr(), entry.LinksToFolder()});
    });
    return seen;
}

// The names of a folder's entries in the order the file system lists them.
std::vector<std::string> Listing(const std::string& path)
{
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.push_back(entry->d_name);
    closedir(dir);
    return names;
}

// The expected queue is built from the file system's own listing order, so the test holds whatever
// order readdir gives.
TEST(FolderWalk, BreadthFirstInTheFileSystemsOwnOrder)
{
    TestFolder folder;
    for (const char* name : {"B", "A", "C", "B/deep", "A/deep", "B/deep/deeper"})
        mkdir((folder / name).c_str(), 0755);
    for (const char* name : {"top.exe", "B/b.exe", "A/a.exe", "B/deep/bd.exe", "A/deep/ad.exe", "B/deep/deeper/x.exe"})
        Touch(folder / name);
    FolderQueue queue;
    const std::vector<Seen> seen = Walk(folder.path(), queue);

    // The queue: the root, its folders as listed, then theirs in that order, and so on.
    std::vector<std::string> expected{folder.path()};
    // Indexed rather than iterated because `expected` grows inside the loop and push_back may
    // reallocate; the loop ends when no folder added has subfolders left to add.
    for (size_t i = 0; i < expected.size(); ++i)
        for (const std::string& name : Listing(expected[i])) {
            struct stat info;
            // lstat, so a link to a folder would not count as one.
            lstat(JoinPath(expected[i], name).c_str(), &info);
            if (S_ISDIR(info.st_mode))
                expected.push_back(JoinPath(expected[i], name));
        }
    EXPECT_EQ(queue.Lines(), expected);
    ASSERT_EQ(seen.size(), 6u);
    // Files come folder by folder in queue order.
    size_t last = 0;
    // Each file's folder must sit at or after the previous file's folder in the queue, so files
    // never go back to an earlier folder.
    for (const Seen& s : seen) {
        const std::vector<std::string> lines = queue.Lines();
        const size_t at = static_cast<size_t>(std::find(lines.begin(), lines.end(), s.dir) - lines.begin());
        EXPECT_GE(at, last) << s.name;
        last = at;
    }
    // top.exe is the only file in the root, so it comes first; x.exe lies three folders down in
    // B/deep/deeper, the deepest folder, so it comes last.
    EXPECT_EQ(seen.front().name, "top.exe");
    EXPECT_EQ(seen.back().name, "x.exe");
}

TEST(FolderWalk, OnlyPlainFoldersAreEntered)
{
    TestFolder folder;
    // Each entry below exercises one case: a locked (0555) folder, a hidden folder, a read-only
    // file, a dot file, a link to its own folder, a link to a folder, a named pipe and a socket.
    mkdir((folder / "plain").c_str(), 0755);
    mkdir((folder / "locked").c_str(), 0555);
    mkdir((folder / ".hidden").c_str(), 0755);
    Touch(folder / "plain/in-plain.exe");
    Touch(folder / "locked/never.exe");
    Touch(folder / ".hidden/never.exe");
    Touch(folder / "file.exe");
    Touch(folder / "readonly.exe");
    chmod((folder / "readonly.exe").c_str(), 0444);
    Touch(folder / ".dotfile");
    symlink(".", (folder / "loop").c_str());
    symlink("plain", (folder / "link-to-folder").c_str());
    mkfifo((folder / "pipe.exe").c_str(), 0600);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder / "sock";
    // The path must fit in sun_path with a terminating zero left over, which the zeroed `address`
    // supplies.
    if (socketPath.size() < sizeof address.sun_path) {
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }

    FolderQueue queue;
    std::map<std::string, int32_t> attrs;
    std::vector<std::string> linksToFolders;
    for (const Seen& s : Walk(folder.path(), queue)) {
        attrs[s.name] = s.attr;
        if (s.linksToFolder)
            linksToFolders.push_back(s.name);
    }
    // Sorted because the walk hands entries on in listing order, which the file system chooses.
    std::sort(linksToFolders.begin(), linksToFolders.end());
    close(sock);
    chmod((folder / "locked").c_str(), 0755);

    // Only the root and "plain" are queued: the locked and hidden folders and both links are
    // handed on as entries but never entered.
    EXPECT_EQ(queue.Lines(), (std::vector<std::string>{folder.path(), folder / "plain"}));
    // 17 is the folder value 16 (see DerivedValuesFromTheFileSystemsAnswers) plus the 1 that
    // readonly.exe gets; 18 is 16 plus the 2 that .dotfile gets.
    const std::map<std::string, int32_t> expected{
        {"in-plain.exe", 0}, {"locked", 17},     {".hidden", 18},         {"file.exe", 0}, {"readonly.exe", 1},
        {".dotfile", 2},     {"loop", 1024},     {"link-to-folder", 1024}, {"pipe.exe", 4}, {"sock", 4},
    };
    EXPECT_EQ(attrs, expected);
    EXPECT_EQ(linksToFolders, (std::vector<std::string>{"link-to-folder", "loop"}));
}

// A folder the walk is told to leave out, known by device and inode, is neither entered nor handed
// to the file action, whatever name leads to it; the hook hears of it. A root is always walked.
TEST(FolderWalk, AFolderLeftOutIsNeitherEnteredNorHandedOn)
{
    TestFolder folder;
    for (const char* name : {"a", "a/out", "a/other"})
        mkdir((folder / name).c_str(), 0755);
    Touch(folder / "a/out/inside.exe");
    Touch(folder / "a/other/beside.exe");
    symlink("a/out", (folder / "link").c_str());
    WalkHooks hooks;
    // The identity is taken through the link, yet it is "a/out", met under its own name, that the
    // walk leaves out.
    hooks.leaveOut = IdentityOf(folder / "link");
    std::vector<std::string> leftOut;
    hooks.folderLeftOut = [&](const std::string& dir, const std::string& name) { leftOut.push_back(JoinPath(dir, name)); };
    FolderQueue queue;
    std::vector<std::string> files;
    WalkFolders(folder / "a", queue, [&](const std::string&, const SearchRec& entry) { files.push_back(entry.Name); },
                hooks);
    EXPECT_EQ(queue.Lines(), (std::vector<std::string>{folder / "a", folder / "a/other"}));
    EXPECT_EQ(files, std::vector<std::string>{"beside.exe"});
    EXPECT_EQ(leftOut, std::vector<std::string>{folder / "a/out"});

    files.clear();
    // Walked again with a/out itself as the root and the same hooks: a root is walked even when it
    // is the folder to leave out.
    WalkFolders(folder / "a/out", queue, [&](const std::string&, const SearchRec& entry) { files.push_back(entry.Name); },
                hooks);
    EXPECT_EQ(files, std::vector<std::string>{"inside.exe"});
}

TEST(FolderWalk, DerivedValuesFromTheFileSystemsAnswers)
{
    // No file system involved: each stat answer is built by hand, so only the derivation is
    // tested.
    struct stat folder {};
    folder.st_mode = S_IFDIR | 0755;
    folder.st_dev = 1;
    struct stat mounted = folder;
    mounted.st_dev = 2;
    struct stat big {};
    big.st_mode = S_IFREG | 0644;
    // More than 32 bits of size: SizeValue keeps the low 32 bits, 0x80000005, which as an int32_t
    // is negative.
    big.st_size = 0x180000005LL;
    struct stat device {};
    device.st_mode = S_IFCHR | 0666;
    EXPECT_EQ(AttributeValue("x", folder, 1), 16);
    // The third argument is the device compared against: st_dev 2 differs from 1, so 1024 is added
    // to the folder's 16.
    EXPECT_EQ(AttributeValue("mnt", mounted, 1), 16 | 1024);
    EXPECT_EQ(AttributeValue("null", device, 1), 4);
    // ".." starts with a dot but gets no 2 added, unlike ".hidden", which got 18.
    EXPECT_EQ(AttributeValue("..", folder, 1), 16);
    EXPECT_EQ(SizeValue(big), static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(SizeValue(folder), 0);
}

TEST(FolderWalk, FileActionCanEndTheWalk)
{
    TestFolder folder;
    mkdir((folder / "sub").c_str(), 0755);
    Touch(folder / "stop.ico");
    Touch(folder / "sub/later.ico");
    FolderQueue queue;
    std::vector<std::string> seen;
    // The exception thrown by the action leaves WalkFolders unchanged; sub/later.ico is never
    // reached because the root's files are handed on before sub is entered.
    EXPECT_THROW(WalkFolders(folder.path(), queue,
                             [&](const std::string&, const SearchRec& entry) {
                                 seen.push_back(entry.Name);
                                 if (entry.Name == "stop.ico")
                                     throw std::runtime_error("unreadable");
                             }),
                 std::runtime_error);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "later.ico"), 0);
}

TEST(FolderWalk, UnlistableRootGivesNothing)
{
    TestFolder folder;
    // The queue starts with a line of its own, and the walk leaves only the missing root in it.
    FolderQueue queue{"stale"};
    int repaints = 0;
    WalkHooks hooks;
    hooks.repaint = [&] { ++repaints; };
    std::vector<std::pair<std::string, int>> notListed;
    hooks.folderNotListed = [&](const std::string& dir, int error) { notListed.emplace_back(dir, error); };
    bool called = false;
    WalkFolders(folder / "missing", queue, [&](const std::string&, const SearchRec&) { called = true; }, hooks);
    EXPECT_FALSE(called);
    EXPECT_EQ(notListed, (std::vector<std::pair<std::string, int>>{{folder / "missing", ENOENT}}));
    EXPECT_EQ(queue.Lines(), std::vector<std::string>{folder / "missing"});
    EXPECT_EQ(repaints, 2); // after the queue is set, and after its one folder
}

TEST(FolderWalk, LongPathsAndNamesThatAreNotUtf8)
{
    TestFolder folder;
    std::string path = folder.path();
    // Six nested names of 60 characters, each with its slash, add 366 characters, so the final
    // path is longer than 255 whatever the temporary folder's path is.
    for (int i = 0; i < 6; ++i) {
        path += "/" + std::string(60, static_cast<char>('a' + i));
        mkdir(path.c_str(), 0755);
    }
    const std::string odd = "\xff\xfe\xb0\xa1.exe"; // GBK bytes, not UTF-8
    Touch(path + "/" + odd);
    FolderQueue queue;
    const std::vector<Seen> seen = Walk(folder.path(), queue);
    ASSERT_EQ(seen.size(), 1u);
    // The name's bytes come back unchanged, with no conversion.
    EXPECT_EQ(seen[0].name, odd);
    EXPECT_EQ(seen[0].dir, path);
    EXPECT_GT(path.size(), 255u);
}

// A folder already listed is swapped for a link to a folder outside the tree while the walk is
// inside it: what it queued is opened through the folder it listed, never through the link.
TEST(FolderWalk, FolderSwappedForALinkMidWalkIsNotFollowed)
{
    TestFolder folder;
    for (const char* name : {"root", "root/x", "root/x/y", "outside", "outside/y"})
        mkdir((folder / name).c_str(), 0755);
    Touch(folder / "root/x/swap.exe");
    Touch(folder / "root/x/y/inside.dll");
    Touch(folder / "outside/y/secret.dll");
    FolderQueue queue;
    std::vector<std::string> names;
    WalkFolders(folder / "root", queue, [&](const std::string&, const SearchRec& entry) {
        names.push_back(entry.Name);
        if (entry.Name == "swap.exe") {
            // Done while x is being listed, after y was queued with the identity the listing saw;
            // y is then opened relative to x's descriptor, which still refers to the renamed
            // x.old.
            ASSERT_EQ(rename((folder / "root/x").c_str(), (folder / "root/x.old").c_str()), 0);
            ASSERT_EQ(symlink((folder / "outside").c_str(), (folder / "root/x").c_str()), 0);
        }
    });
    EXPECT_EQ(std::count(names.begin(), names.end(), "secret.dll"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "inside.dll"), 1);
}

// A queued folder replaced by another folder just before it is entered is not the folder that
// was listed: it is not entered, and said so.
TEST(FolderWalk, FolderReplacedBeforeItIsEnteredIsNotEntered)
{
    TestFolder folder;
    for (const char* name : {"root", "root/x", "outside"})
        mkdir((folder / name).c_str(), 0755);
    Touch(folder / "root/x/inside.dll");
    Touch(folder / "outside/secret.dll");
    std::vector<std::string> names;
    std::vector<std::pair<std::string, int>> notListed;
    WalkHooks hooks;
    // The hook runs just before x is opened, so the name "root/x" now leads to another folder
    // whose inode differs from the one queued.
    hooks.enteringFolder = [&](const std::string& dir) {
        if (dir == folder / "root/x") {
            ASSERT_EQ(rename((folder / "root/x").c_str(), (folder / "x.old").c_str()), 0);
            ASSERT_EQ(rename((folder / "outside").c_str(), (folder / "root/x").c_str()), 0);
        }
    };
    hooks.folderNotListed = [&](const std::string& dir, int error) { notListed.emplace_back(dir, error); };
    WalkFolders(folder / "root", [&](const std::string&, const SearchRec& entry) { names.push_back(entry.Name); }, hooks);
    EXPECT_EQ(names, std::vector<std::string>{});
    // The identity mismatch is reported as ESTALE, and nothing from "outside" is handed on.
    EXPECT_EQ(notListed, (std::vector<std::pair<std::string, int>>{{folder / "root/x", ESTALE}}));
}

// Wider than the descriptors the walk may hold: the folders it could not hold are opened again
// from the nearest one held, and the walk sees what it sees with descriptors to spare.
TEST(FolderWalk, TreeWiderThanTheDescriptorsHeld)
{
    TestFolder folder;
    // Ten chains, each nine folders deep with one file at the bottom. At each level ten folders
    // wait for their one subfolder, which is more than the six descriptors the tight limit allows.
    for (int chain = 0; chain < 10; ++chain) {
        std::string path = folder / ("c" + std::to_string(chain));
        mkdir(path.c_str(), 0755);
        for (int level = 0; level < 8; ++level) {
            path += "/d" + std::to_string(level);
            mkdir(path.c_str(), 0755);
        }
        Touch(path + "/x" + std::to_string(chain) + ".dll");
    }
    auto walk = [&] {
        std::vector<std::string> seen;
        FolderQueue queue;
        WalkFolders(folder.path(), queue, [&](const std::string& dir, const SearchRec& entry) {
            seen.push_back(JoinPath(dir, entry.Name));
        });
        return std::make_pair(seen, queue.Lines());
    };
    const auto spare = walk();
    ASSERT_EQ(spare.first.size(), 10u);
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    struct rlimit tight = limit;
    // With 24 descriptors the walk holds a quarter, six; the rest of the ten parents must be
    // reopened from the nearest folder held.
    tight.rlim_cur = 24; // six held at most
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const auto held = walk();
    // Restored before the check, so a failing check cannot leave the process with the tight limit.
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(held, spare);
}

TEST(JoinPath, ExactlyOneSeparator)
{
    // The root already ends in "/", so no second separator is added.
    EXPECT_EQ(JoinPath("/", "bin"), "/bin");
    EXPECT_EQ(JoinPath("/usr", "bin"), "/usr/bin");
    EXPECT_EQ(JoinPath("rel", "x"), "rel/x");
}

} // namespace
} // namespace brisvane
