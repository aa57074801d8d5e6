/*
 * Maps a regular file read-only and owns the mapping, unmapping it on destruction or when a move
 * overwrites it. The stat taken at open travels with the mapping so that SameFileState can later
 * tell whether the file has changed.
 */
#include "MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace brisvane {

std::optional<MappedFile> MappedFile::Open(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer; fstat then turns it away.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    MappedFile file;
    // Only a regular file passes; a FIFO or device got through the non-blocking open but stops
    // here.
    if (fstat(fd, &file.info_) != 0 || !S_ISREG(file.info_.st_mode) || file.info_.st_size < 0) {
        close(fd);
        return std::nullopt;
    }
    file.size_ = static_cast<size_t>(file.info_.st_size);
    // An empty file is not mapped, since mmap refuses length 0; data_ stays null and bytes() gives
    // an empty view.
    if (file.size_ > 0) {
        void* data = mmap(nullptr, file.size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            close(fd);
            return std::nullopt;
        }
        file.data_ = data;
    }
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    return file;
}

// The moved-from object is left with null data and size 0, so its destructor unmaps nothing.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)), info_(other.info_)
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        if (data_)
            munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        info_ = other.info_;
    }
    return *this;
}

MappedFile::~MappedFile()
{
    if (data_)
        munmap(data_, size_);
}

bool SameFileState(const struct stat& a, const struct stat& b)
{
    // Nanoseconds are compared too, so a same-size rewrite within one second still counts as a
    // change where the filesystem records them.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace brisvane
