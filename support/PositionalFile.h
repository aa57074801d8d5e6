#pragma once
// A regular file read with positional reads of exactly the bytes asked for. It is never mapped:
// another process cutting the file short while it is read makes a read fail, not the program die.
// Small reads go through a few cached chunks, since parsers read many neighbouring headers.
#include <array>
#include <memory>
#include <sys/stat.h>

#include "ByteSource.h"
#include "FileLocation.h"

namespace brisvane {

class PositionalFile : public ByteSource {
public:
    // Nothing unless the location names a regular file that can be opened for reading, errno then
    // saying why (EISDIR for a folder, 0 for another kind of file). The file is looked at before
    // it is opened, so a device or FIFO is never opened.
    static std::shared_ptr<PositionalFile> Open(const FileLocation& location);

    ~PositionalFile() override;
    PositionalFile(const PositionalFile&) = delete;
    PositionalFile& operator=(const PositionalFile&) = delete;

    uint64_t Size() const override { return static_cast<uint64_t>(info_.st_size); }
    bool Read(uint64_t offset, size_t length, uint8_t* out) const override;
    const struct stat& Info() const { return info_; }

private:
    explicit PositionalFile(int fd, const struct stat& info) : fd_(fd), info_(info) {}
    bool ReadDirect(uint64_t offset, size_t length, uint8_t* out) const;

    static constexpr size_t ChunkSize = 16 * 1024;
    // Enough for a resource directory's chunks to stay while a group's images are read beside
    // them; each chunk is allocated when first needed, far below the size malloc maps.
    static constexpr size_t ChunkCount = 12;
    struct Chunk {
        uint64_t start = UINT64_MAX;
        size_t valid = 0;
        uint64_t lastUse = 0;
        std::array<uint8_t, ChunkSize> bytes;
    };
    const Chunk* ChunkAt(uint64_t start) const;

    int fd_;
    struct stat info_;
    mutable std::array<std::unique_ptr<Chunk>, ChunkCount> chunks_;
    mutable uint64_t uses_ = 0;
};

// Same device, inode, size and modification time.
bool SameFileState(const struct stat& a, const struct stat& b);

// The state of the file at `location` now, links followed; false when it cannot be looked at.
bool StatLocation(const FileLocation& location, struct stat& info);

} // namespace brisvane
