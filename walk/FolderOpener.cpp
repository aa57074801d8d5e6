#include "FolderOpener.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace brisvane {
namespace {

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// A path given whole (the root) is opened with no link followed at its last step and nothing that
// can block. One longer than the system takes whole is opened a piece at a time, each piece
// relative to the folder the one before it opened.
int OpenPath(const std::string& path)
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
        const int saved = errno;
        if (folder != AT_FDCWD)
            close(folder);
        errno = saved;
        folder = next;
        from = to + 1;
    }
    return folder == AT_FDCWD ? -1 : folder;
}

// Descriptors held at once: a quarter of what the process may open, and no more than 1024; the
// rest stay free for the files the walk's actions open.
size_t HeldLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024;
    return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur / 4), 1, 1024);
}

} // namespace

size_t FoldersHeldAtMost()
{
    return HeldLimit();
}

FolderOpener::FolderOpener(const FolderQueue& queue) : queue_(queue), maxHeld_(HeldLimit()) {}

FolderOpener::~FolderOpener()
{
    for (const auto& [line, fd] : held_)
        close(fd);
}

int FolderOpener::OpenRoot(const std::string& path, dev_t& device)
{
    const int fd = OpenPath(path);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    if (fd >= 0)
        device = info.st_dev;
    return fd;
}

int FolderOpener::Open(size_t i, dev_t& device)
{
    const FolderQueue::Line& line = queue_.At(i);
    if (line.parent == FolderQueue::NoParent)
        return OpenRoot(line.name, device);
    device = line.device; // what the listing saw, and checked against on opening
    const auto parent = held_.find(line.parent);
    int fd;
    if (parent != held_.end()) {
        fd = OpenChild(parent->second, i);
    } else {
        // A parent not held (the limit was reached when it was listed) is opened again from the
        // nearest folder held, one name at a time, and held for its other subfolders.
        const int parentFd = Reopen(line.parent);
        if (parentFd < 0)
            return -1;
        fd = OpenChild(parentFd, i);
        const int saved = errno;
        if (held_.size() < maxHeld_ && queue_.size() > i + 1 && queue_.At(i + 1).parent == line.parent)
            held_[line.parent] = parentFd;
        else
            close(parentFd);
        errno = saved;
    }
    // Lines come in order: every held folder before this one's parent has no subfolder left.
    while (!held_.empty() && held_.begin()->first < line.parent)
        Release(held_.begin()->first);
    return fd;
}

void FolderOpener::Listed(size_t i, int fd, size_t first, size_t end)
{
    if (first >= end || held_.size() >= maxHeld_)
        return;
    const int held = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held >= 0)
        held_[i] = held;
}

int FolderOpener::OpenChild(int parentFd, size_t i) const
{
    const FolderQueue::Line& line = queue_.At(i);
    const int fd = openat(parentFd, line.name.c_str(), FolderFlags);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_dev != line.device || info.st_ino != line.inode) {
        close(fd);
        errno = ESTALE;
        return -1;
    }
    return fd;
}

int FolderOpener::Reopen(size_t i) const
{
    std::vector<size_t> down;
    size_t at = i;
    while (held_.count(at) == 0 && queue_.At(at).parent != FolderQueue::NoParent) {
        down.push_back(at);
        at = queue_.At(at).parent;
    }
    const auto held = held_.find(at);
    int fd = held != held_.end() ? fcntl(held->second, F_DUPFD_CLOEXEC, 0) : OpenPath(queue_.At(at).name);
    for (auto line = down.rbegin(); fd >= 0 && line != down.rend(); ++line) {
        const int next = OpenChild(fd, *line);
        const int saved = errno;
        close(fd);
        errno = saved;
        fd = next;
    }
    return fd;
}

void FolderOpener::Release(size_t line)
{
    const auto held = held_.find(line);
    if (held == held_.end())
        return;
    close(held->second);
    held_.erase(held);
}

} // namespace brisvane
