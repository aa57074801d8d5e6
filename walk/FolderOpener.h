#pragma once
// Opens the folders of a walk's queue: the root by its path, every folder below it by its name
// relative to its parent's open descriptor, never through a link and only while it is the folder
// the listing saw. A folder's descriptor is held from its listing until the walk is past its
// subfolders, so each folder costs one open however deep it lies.
#include <cstddef>
#include <map>
#include <string>
#include <sys/types.h>

#include "FolderQueue.h"

namespace brisvane {

// The folder descriptors a walk holds at most besides the listing it reads, by the process's
// limit now: what else may open files plans with the rest.
size_t FoldersHeldAtMost();

class FolderOpener {
public:
    explicit FolderOpener(const FolderQueue& queue);
    ~FolderOpener();
    FolderOpener(const FolderOpener&) = delete;
    FolderOpener& operator=(const FolderOpener&) = delete;

    // A new descriptor of line i's folder, the caller's to close; -1 with errno set when it cannot
    // be opened, ESTALE when something else now stands under its name. Lines are opened in order.
    // `device` receives the folder's device.
    int Open(size_t i, dev_t& device);
    // Line i, open as `fd`, queued the lines [first, end) as its subfolders.
    void Listed(size_t i, int fd, size_t first, size_t end);

private:
    int OpenChild(int parentFd, size_t i) const;
    static int OpenRoot(const std::string& path, dev_t& device);
    int Reopen(size_t i) const;
    void Release(size_t line);

    const FolderQueue& queue_;
    size_t maxHeld_;
    std::map<size_t, int> held_; // by line: folders whose subfolders are still to come
};

} // namespace brisvane
