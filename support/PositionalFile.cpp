#include "PositionalFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "DeferredEffects.h"

namespace brisvane {

bool StatLocation(const FileLocation& location, struct stat& info)
{
    return fstatat(location.folderFd, location.name.c_str(), &info, 0) == 0;
}

std::shared_ptr<PositionalFile> PositionalFile::Open(const FileLocation& location)
{
    struct stat before;
    if (location.name.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    if (!StatLocation(location, before))
        return nullptr;
    if (!S_ISREG(before.st_mode)) {
        errno = S_ISDIR(before.st_mode) ? EISDIR : 0; // a device or FIFO: nothing the system refused
        return nullptr;
    }
    // O_NONBLOCK: should the name have been swapped for a FIFO since, opening must not wait.
    const int fd = openat(location.folderFd, location.name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE)
            HandBackWhenAhead(); // other works hold descriptors that the walk's thread would have
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 || info.st_dev != before.st_dev ||
        info.st_ino != before.st_ino) {
        close(fd);
        errno = 0; // swapped for another file while it was opened
        return nullptr;
    }
    return std::shared_ptr<PositionalFile>(new PositionalFile(fd, info));
}

PositionalFile::~PositionalFile()
{
    close(fd_);
}

bool PositionalFile::ReadDirect(uint64_t offset, size_t length, uint8_t* out) const
{
    while (length > 0) {
        const ssize_t got = pread(fd_, out, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // an error, or the file ends sooner than it did
        out += got;
        offset += static_cast<uint64_t>(got);
        length -= static_cast<size_t>(got);
    }
    return true;
}

const PositionalFile::Chunk* PositionalFile::ChunkAt(uint64_t start) const
{
    Chunk* oldest = nullptr;
    for (std::unique_ptr<Chunk>& slot : chunks_) {
        if (!slot) {
            slot.reset(new Chunk); // an empty slot is used before any chunk is dropped; not zeroed
            oldest = slot.get();
            break;
        }
        Chunk& chunk = *slot;
        if (chunk.start == start) {
            chunk.lastUse = ++uses_;
            return &chunk;
        }
        if (!oldest || chunk.lastUse < oldest->lastUse)
            oldest = &chunk;
    }
    // A chunk reaches at most to the size the file had when opened.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(ChunkSize, Size() - start));
    oldest->start = UINT64_MAX;
    if (!ReadDirect(start, wanted, oldest->bytes.data()))
        return nullptr;
    oldest->start = start;
    oldest->valid = wanted;
    oldest->lastUse = ++uses_;
    return oldest;
}

bool PositionalFile::Read(uint64_t offset, size_t length, uint8_t* out) const
{
    if (!Has(offset, length))
        return false;
    if (length > ChunkSize)
        return ReadDirect(offset, length, out);
    while (length > 0) {
        const uint64_t start = offset / ChunkSize * ChunkSize;
        const Chunk* chunk = ChunkAt(start);
        if (!chunk)
            return false;
        const size_t from = static_cast<size_t>(offset - start);
        if (from >= chunk->valid)
            return false;
        const size_t take = std::min(length, chunk->valid - from);
        std::memcpy(out, chunk->bytes.data() + from, take);
        out += take;
        offset += take;
        length -= take;
    }
    return true;
}

bool SameFileState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace brisvane
