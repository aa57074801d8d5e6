#pragma once
// Bytes read at any position: a file read with positional reads, or bytes in memory. Parsers ask
// for exactly the bytes they need; a read that finds fewer bytes than asked for (a file cut short
// since it was opened) fails cleanly instead of raising a signal.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ByteView.h"

namespace brisvane {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The size when opened.
    virtual uint64_t Size() const = 0;
    // Copies `length` bytes from `offset` into `out`; false when they cannot all be read.
    virtual bool Read(uint64_t offset, size_t length, uint8_t* out) const = 0;

    bool Has(uint64_t offset, uint64_t length) const { return offset <= Size() && length <= Size() - offset; }
    // The bytes, or EReadError.
    std::vector<uint8_t> Bytes(uint64_t offset, size_t length) const;
    // Little-endian numbers, or EReadError.
    uint8_t U8(uint64_t offset) const;
    uint16_t U16(uint64_t offset) const;
    uint32_t U32(uint64_t offset) const;
};

// Bytes somebody else owns and keeps alive for as long as the source is used.
class MemoryByteSource : public ByteSource {
public:
    explicit MemoryByteSource(ByteView bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, size_t length, uint8_t* out) const override;

private:
    ByteView bytes_;
};

} // namespace brisvane
