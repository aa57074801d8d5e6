#include "FolderWalk.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FolderOpener.h"

namespace brisvane {
namespace {

// One folder's listing; closed on every path, a failing file action included.
class FolderListing {
public:
    FolderListing(FolderOpener& opener, size_t line)
    {
        const int fd = opener.Open(line, device_);
        if (fd < 0) {
            error_ = errno;
            return;
        }
        if (!(dir_ = fdopendir(fd))) {
            error_ = errno;
            close(fd);
        }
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

// The path of each line as the walk comes to it. Lines come in order and a folder's subfolders
// follow one another, so the parent's path is kept rather than made again for each of them; in a
// chain of folders the parent is the line just made.
class PathsInOrder {
public:
    explicit PathsInOrder(const FolderQueue& queue) : queue_(queue) {}
    std::string Of(size_t line)
    {
        const FolderQueue::Line& at = queue_.At(line);
        if (at.parent == FolderQueue::NoParent)
            return at.name;
        if (at.parent != parent_) {
            parentPath_ = at.parent == last_ ? std::move(lastPath_) : queue_[at.parent];
            parent_ = at.parent;
        }
        last_ = line;
        lastPath_ = JoinPath(parentPath_, at.name);
        return lastPath_;
    }

private:
    const FolderQueue& queue_;
    size_t parent_ = FolderQueue::NoParent;
    std::string parentPath_;
    size_t last_ = FolderQueue::NoParent;
    std::string lastPath_;
};

} // namespace

void WalkFolders(const std::string& root, FolderQueue& queue, const FileAction& action, const WalkHooks& hooks)
{
    queue.clear();
    queue.AddPath(root);
    if (hooks.repaint)
        hooks.repaint();
    FolderOpener opener(queue);
    PathsInOrder paths(queue);
    for (size_t walkIndex = 0; walkIndex < queue.size(); ++walkIndex) {
        const std::string currentDir = paths.Of(walkIndex);
        if (hooks.enteringFolder)
            hooks.enteringFolder(currentDir);
        FolderListing listing(opener, walkIndex);
        if (listing.Error() != 0 && hooks.folderNotListed)
            hooks.folderNotListed(currentDir, listing.Error());
        const size_t firstSubfolder = queue.size();
        while (dirent* entry = listing.Next()) {
            // "." and ".." are never queued, and no file action takes a name without extension.
            if (IsDotOrDotDot(entry->d_name))
                continue;
            SearchRec rec(listing.Fd(), listing.Device(), entry->d_name);
            // The listing's own type saves a stat for every entry but folders: anything it does
            // not call a folder cannot have the value 16.
            const bool maybeFolder = entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN;
            if (maybeFolder && rec.Attr() == attributes::Directory) {
                const struct stat* info = rec.Info();
                if (hooks.leaveOut && *hooks.leaveOut == FileIdentity{info->st_dev, info->st_ino}) {
                    if (hooks.folderLeftOut)
                        hooks.folderLeftOut(currentDir, rec.Name);
                } else {
                    queue.AddChild(walkIndex, rec.Name, info->st_dev, info->st_ino);
                }
            } else {
                action(currentDir, rec);
            }
        }
        if (listing.Error() == 0)
            opener.Listed(walkIndex, listing.Fd(), firstSubfolder, queue.size());
        if (hooks.repaint)
            hooks.repaint();
    }
}

void WalkFolders(const std::string& root, const FileAction& action, const WalkHooks& hooks)
{
    FolderQueue queue;
    WalkFolders(root, queue, action, hooks);
}

} // namespace brisvane
