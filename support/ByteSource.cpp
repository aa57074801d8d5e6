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

bool MemoryByteSource::Read(uint64_t offset, size_t length, uint8_t* out) const
{
    if (!bytes_.Has(offset, length))
        return false;
    if (length > 0)
        std::memcpy(out, bytes_.data() + offset, length);
    return true;
}

} // namespace brisvane
