#include "IconDirectory.h"

#include <algorithm>

namespace brisvane {

std::vector<IconEntrySize> ReadIconEntrySizes(ByteView directory, uint64_t first, uint32_t count,
                                              uint32_t entrySize)
{
    if (!directory.Has(first, uint64_t{count} * entrySize))
        throw EReadError();
    std::vector<IconEntrySize> sizes;
    sizes.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = first + uint64_t{i} * entrySize;
        sizes.push_back({directory.U8(at), directory.U8(at + 1), directory.U16(at + 2)});
    }
    return sizes;
}

ImageBlock IconFileEntryBlock(const std::shared_ptr<const ByteSource>& file, ByteView directory, uint64_t entry)
{
    const uint32_t size = directory.U32(entry + 8);
    const uint32_t offset = directory.U32(entry + 12);
    const uint64_t stored = offset < file->Size() ? std::min<uint64_t>(size, file->Size() - offset) : 0;
    return ImageBlock(file, offset, stored, size);
}

} // namespace brisvane
