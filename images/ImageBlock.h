#pragma once
// One image block of an icon: where a file (or memory) holds its bytes, and its declared size.
// An icon file's block may run past the end of the file; it then reads zeros there, up to its
// declared size. Bytes are read when asked for, through two windows of at most 1 MiB (4 KiB for
// the first read of its start), so a block declaring gigabytes costs only what is looked at.
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "support/ByteSource.h"
#include "support/ByteView.h"

namespace brisvane {

// Tells apart the blocks of one file: two entries naming the same bytes at the same declared size
// have the same key, so what is made of one block is made once however many entries name it.
struct BlockKey {
    uint64_t offset = 0;
    uint64_t stored = 0;
    uint64_t size = 0;
    bool operator<(const BlockKey& other) const
    {
        return std::tie(offset, stored, size) < std::tie(other.offset, other.stored, other.size);
    }
    bool operator==(const BlockKey& other) const
    {
        return offset == other.offset && stored == other.stored && size == other.size;
    }
};

class ImageBlock {
public:
    ImageBlock() = default;
    // `stored` bytes at `offset` of `source` exist; the block declares `size` (at least stored).
    ImageBlock(std::shared_ptr<const ByteSource> source, uint64_t offset, uint64_t stored, uint64_t size);
    // Bytes in memory that outlive the block.
    static ImageBlock Whole(ByteView bytes);

    uint64_t size = 0; // the declared size

    uint64_t StoredSize() const { return stored_; }
    // Where the block starts in its file; blocks of one file are told apart by it.
    uint64_t Offset() const { return offset_; }
    BlockKey Key() const { return {offset_, stored_, size}; }

    // Reads inside the declared size; zeros beyond the stored bytes. Callers check `size` first.
    // Throws EReadError when stored bytes cannot be read any more (a file cut short since).
    uint8_t U8(uint64_t offset) const;
    uint16_t U16(uint64_t offset) const { return static_cast<uint16_t>(U8(offset) | U8(offset + 1) << 8); }
    uint32_t U32(uint64_t offset) const
    {
        return static_cast<uint32_t>(U16(offset)) | static_cast<uint32_t>(U16(offset + 2)) << 16;
    }
    // `length` bytes from `offset`, zeros beyond the stored bytes; throws EReadError as U8 does.
    std::vector<uint8_t> Bytes(uint64_t offset, uint64_t length) const;
    void Read(uint64_t offset, uint64_t length, uint8_t* out) const;

private:
    void Fill(uint64_t offset) const; // loads the window that holds stored byte `offset`

    // A header is read through a small first window, so describing a block costs a few kilobytes
    // whatever its size; reading on goes through windows of 1 MiB.
    static constexpr uint64_t HeadWindowSize = 4096;
    static constexpr uint64_t WindowSize = 1 << 20;

    std::shared_ptr<const ByteSource> source_;
    uint64_t offset_ = 0;
    uint64_t stored_ = 0;
    mutable std::shared_ptr<std::vector<uint8_t>> window_;
    mutable uint64_t windowStart_ = 0;
    mutable std::shared_ptr<std::vector<uint8_t>> spare_; // the window before, kept
    mutable uint64_t spareStart_ = 0;
};

} // namespace brisvane
