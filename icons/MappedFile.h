#pragma once
// A regular file mapped read-only. Nothing that could block (a FIFO, a device) is ever opened
// for reading.
#include <optional>
#include <string>
#include <sys/stat.h>

#include "ByteView.h"

namespace brisvane {

class MappedFile {
public:
    // Nothing when the path is not a regular file or cannot be opened and mapped.
    static std::optional<MappedFile> Open(const std::string& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    ByteView bytes() const { return ByteView(static_cast<const uint8_t*>(data_), size_); }
    const struct stat& info() const { return info_; }

private:
    MappedFile() = default;
    void* data_ = nullptr;
    size_t size_ = 0;
    struct stat info_ {};
};

// Same path, device, inode, size and modification time.
bool SameFileState(const struct stat& a, const struct stat& b);

} // namespace brisvane
