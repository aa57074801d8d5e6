#pragma once
// A bounds-checked little-endian view over bytes it does not own. Every read checks offset and
// length first, by subtraction so that nothing can overflow; running out of bytes throws EReadError.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Errors.h"

namespace brisvane {

class ByteView {
public:
    ByteView() = default;
    ByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Bytes a vector holds, for as long as the vector is left alone.
    explicit ByteView(const std::vector<uint8_t>& bytes) : data_(bytes.data()), size_(bytes.size()) {}
    explicit ByteView(std::vector<uint8_t>&&) = delete; // would outlive its bytes

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

    bool Has(uint64_t offset, uint64_t length) const
    {
        return offset <= size_ && length <= size_ - offset;
    }

    ByteView Sub(uint64_t offset, uint64_t length) const
    {
        Require(offset, length);
        return ByteView(data_ + offset, static_cast<size_t>(length));
    }

    uint8_t U8(uint64_t offset) const
    {
        Require(offset, 1);
        return data_[offset];
    }
    uint16_t U16(uint64_t offset) const
    {
        Require(offset, 2);
        return static_cast<uint16_t>(data_[offset] | data_[offset + 1] << 8);
    }
    uint32_t U32(uint64_t offset) const
    {
        Require(offset, 4);
        return static_cast<uint32_t>(data_[offset]) | static_cast<uint32_t>(data_[offset + 1]) << 8 |
               static_cast<uint32_t>(data_[offset + 2]) << 16 |
               static_cast<uint32_t>(data_[offset + 3]) << 24;
    }
    int32_t I32(uint64_t offset) const { return static_cast<int32_t>(U32(offset)); }

private:
    void Require(uint64_t offset, uint64_t length) const
    {
        if (!Has(offset, length))
            throw EReadError();
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace brisvane
