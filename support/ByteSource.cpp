/*
 * Builds ByteSource's typed readers on its one virtual Read: each copies exactly the bytes it
 * needs into a buffer, then decodes them through ByteView, throwing EReadError when Read fails.
 */
#include "ByteSource.h"

#include <cstring>

namespace brisvane {

std::vector<uint8_t> ByteSource::Bytes(uint64_t offset, size_t length) const
{
    std::vector<uint8_t> bytes(length);
    if (!Read(offset, length, bytes.data()))
        throw EReadError();
    return bytes;
}

namespace {

// `Size` bytes at `offset` through the checked view, so that the decoding is written once.
template <size_t Size, typename Decode>
auto ReadNumber(const ByteSource& source, uint64_t offset, Decode decode)
{
    uint8_t bytes[Size];
    if (!source.Read(offset, Size, bytes))
        throw EReadError();
    // The view's own bounds check cannot fail here, since the buffer holds exactly Size bytes.
    return decode(ByteView(bytes, Size));
}

} // namespace

uint8_t ByteSource::U8(uint64_t offset) const
{
    return ReadNumber<1>(*this, offset, [](ByteView bytes) { return bytes.U8(0); });
}

uint16_t ByteSource::U16(uint64_t offset) const
{
    return ReadNumber<2>(*this, offset, [](ByteView bytes) { return bytes.U16(0); });
}

uint32_t ByteSource::U32(uint64_t offset) const
{
    return ReadNumber<4>(*this, offset, [](ByteView bytes) { return bytes.U32(0); });
}

bool MemoryByteSource::Read(uint64_t offset, size_t length, uint8_t* out) const
{
    if (!bytes_.Has(offset, length))
        return false;
    // memcpy needs valid pointers even for zero bytes, and an empty view's data may be null.
    if (length > 0)
        std::memcpy(out, bytes_.data() + offset, length);
    return true;
}

} // namespace brisvane
