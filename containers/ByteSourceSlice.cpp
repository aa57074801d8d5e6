#include "ByteSourceSlice.h"

#include <algorithm>

namespace brisvane {

// Offset and length are clamped to the whole: offset 100 and length 50 of a 120-byte source gives
// 20 bytes.
ByteSourceSlice::ByteSourceSlice(std::shared_ptr<const ByteSource> whole, uint64_t offset, uint64_t length)
    : whole_(std::move(whole)), offset_(std::min(offset, whole_->Size())),
      length_(std::min(length, whole_->Size() - offset_))
{
}

bool ByteSourceSlice::Read(uint64_t offset, size_t length, uint8_t* out) const
{
    if (!Has(offset, length))
        return false;
    return whole_->Read(offset_ + offset, length, out);
}

} // namespace brisvane
