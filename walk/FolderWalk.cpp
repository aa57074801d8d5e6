#include "FolderWalk.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace brisvane {
namespace {

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// No link is followed at the last step and nothing can block: a folder swapped for a link or a
// FIFO since it was queued simply fails to open. A path longer than the system takes whole is
// opened a piece at a time, each piece relative to the folder the one before it opened, so a
// tree of any depth is walked.
int OpenFolder(const std::string& path)
{
    constexpr size_t Piece = 2048; // well below PATH_MAX
    if (path.size() < Piece)
        return open(path.c_str(), FolderFlags);
    int folder = AT_FDCWD;
    size_t from = 0;
    if (path[0] == '/') {
        folder = open("/", FolderFlags);
        from = 1;
    }
    while (folder != -1 && from < path.size()) {
        // Up to the last "/" within the piece; a single name longer than a piece cannot exist.
        size_t to = path.size();
        if (to - from > Piece) {
            const size_t slash = path.rfind('/', from + Piece);
            to = (slash == std::string::npos || slash <= from) ? path.size() : slash;
        }
        const int next = openat(folder, path.substr(from, to - from).c_str(), FolderFlags);
        if (folder != AT_FDCWD)
            close(folder);
        folder = next;
        from = to + 1;
    }
    return folder == AT_FDCWD ? -1 : folder;
}

// One folder's listing; closed on every path, a failing file action included.
class FolderListing {
public:
    explicit FolderListing(const std::string& path)
    {
        const int fd = OpenFolder(path);
        if (fd < 0) {
            error_ = errno;
            return;
        }
        struct stat info;
        if (fstat(fd, &info) != 0 || !(dir_ = fdopendir(fd))) {
            error_ = errno;
            close(fd);
            return;
        }
        device_ = info.st_dev;
    }
    ~FolderListing()
    {
        if (dir_)
            closedir(dir_);
    }
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    dirent* Next() { return dir_ ? readdir(dir_) : nullptr; }
    int Fd() const { return dirfd(dir_); }
    dev_t Device() const { return device_; }
    int Error() const { return error_; } // 0 when the folder opened

private:
    DIR* dir_ = nullptr;
    int error_ = 0;
    dev_t device_ = 0;
};

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

void WalkFolders(const std::string& root, std::vector<std::string>& queue, const FileAction& action,
                 const WalkHooks& hooks)
{
    queue.clear();
    queue.push_back(root);
    if (hooks.repaint)
        hooks.repaint();
    for (size_t walkIndex = 0; walkIndex < queue.size(); ++walkIndex) {
        const std::string currentDir = queue[walkIndex];
        if (hooks.enteringFolder)
            hooks.enteringFolder(currentDir);
        FolderListing listing(currentDir);
        if (listing.Error() != 0 && hooks.folderNotListed)
            hooks.folderNotListed(currentDir, listing.Error());
        while (dirent* entry = listing.Next()) {
            // "." and ".." are never queued, and no file action takes a name without extension.
            if (IsDotOrDotDot(entry->d_name))
                continue;
            SearchRec rec(listing.Fd(), listing.Device(), entry->d_name);
            // The listing's own type saves a stat for every entry but folders: anything it does
            // not call a folder cannot have the value 16.
            const bool maybeFolder = entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN;
            if (maybeFolder && rec.Attr() == attributes::Directory) {
                queue.push_back(JoinPath(currentDir, rec.Name));
            } else {
                action(currentDir, rec);
            }
        }
        if (hooks.repaint)
            hooks.repaint();
    }
}

} // namespace brisvane
