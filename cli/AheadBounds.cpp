#include "AheadBounds.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "walk/FolderOpener.h"

namespace brisvane::cli {

namespace {

// Left for the work the walk's thread does itself (a file read, an output written, a file done
// again after a worker gave it back), and for what a worker's file opens at once (its reader,
// the file kept by its icon source, a second look).
constexpr size_t KeptForTheWalk = 8;
constexpr size_t NeededPerWorker = 4;

constexpr uint64_t OutputBytesKept = uint64_t{64} << 20;
// What a worker's thread maps for its stack.
constexpr uint64_t StackPerWorker = uint64_t{8} << 20;

// The address space mapped now, from /proc; nothing known, the whole limit.
uint64_t MappedBytes(uint64_t limit)
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    const bool read = statm && std::fscanf(statm, "%llu", &pages) == 1;
    if (statm)
        std::fclose(statm);
    return read ? pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : limit;
}

// The descriptors open now: counted in /proc, else tried one by one up to the limit.
size_t OpenDescriptors(rlim_t limit)
{
    if (DIR* listing = opendir("/proc/self/fd")) {
        size_t count = 0;
        while (const dirent* entry = readdir(listing))
            count += entry->d_name[0] != '.';
        closedir(listing);
        return count > 0 ? count - 1 : 0; // not the listing's own
    }
    size_t count = 0;
    const int highest = static_cast<int>(std::min<rlim_t>(limit, 65536));
    for (int fd = 0; fd < highest; ++fd)
        count += fcntl(fd, F_GETFD) != -1;
    return count;
}

} // namespace

size_t FoldersAheadAtMost(size_t workers)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX;
    const size_t allowed = static_cast<size_t>(limit.rlim_cur);
    // The walk's held folders, and the one it lists.
    const size_t taken = OpenDescriptors(limit.rlim_cur) + FoldersHeldAtMost() + 1 + KeptForTheWalk +
                         NeededPerWorker * workers;
    return allowed > taken ? allowed - taken : 0;
}

uint64_t OutputBytesToKeep(size_t workers)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return OutputBytesKept;
    const uint64_t allowed = limit.rlim_cur;
    const uint64_t taken = MappedBytes(allowed) + StackPerWorker * workers;
    return std::min(OutputBytesKept, allowed > taken ? (allowed - taken) / 4 : 0);
}

bool KeptOutputs::Keep(uint64_t place, bool mayWait, uint64_t bytes, uint64_t& keptByIt)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (bytes <= bound_ && kept_ <= bound_ - bytes) {
            kept_ += bytes;
            keptByIt += bytes;
            return true;
        }
        // The front waiting would wait for itself: what it keeps beyond goes to the walk's thread.
        if (!mayWait || closed_ || place == front_)
            return false;
        given_.wait(lock);
    }
}

void KeptOutputs::Written(uint64_t place, uint64_t kept)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        kept_ -= std::min(kept, kept_);
        front_ = place + 1;
    }
    given_.notify_all();
}

void KeptOutputs::Close()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    given_.notify_all();
}

} // namespace brisvane::cli
