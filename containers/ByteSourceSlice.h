#pragma once
// Part of another source as a source of its own: a file stored inside a file (a frame of an
// animated cursor, an animated cursor inside an executable) is read by the readers of whole files,
// and nothing they ask for can reach outside the part.
#include <cstdint>
#include <memory>

#include "support/ByteSource.h"

namespace brisvane {

class ByteSourceSlice : public ByteSource {
public:
    // [offset, offset + length) of `whole`, cut at its end.
    ByteSourceSlice(std::shared_ptr<const ByteSource> whole, uint64_t offset, uint64_t length);

    uint64_t Size() const override { return length_; }
    bool Read(uint64_t offset, size_t length, uint8_t* out) const override;

private:
    std::shared_ptr<const ByteSource> whole_;
    uint64_t offset_;
    uint64_t length_;
};

} // namespace brisvane
