#pragma once
// One image block of an icon: the bytes a file holds for it. An icon file's block may run past the
// end of the file; it then reads zeros there, up to its declared size.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ByteView.h"

namespace brisvane {

struct ImageBlock {
    ByteView stored;   // the bytes that exist
    uint64_t size = 0; // the declared size, at least stored.size()

    static ImageBlock Whole(ByteView bytes) { return {bytes, bytes.size()}; }

    // Reads inside the declared size; zeros beyond the stored bytes. Callers check `size` first.
    uint8_t U8(uint64_t offset) const { return offset < stored.size() ? stored.data()[offset] : 0; }
    uint16_t U16(uint64_t offset) const { return static_cast<uint16_t>(U8(offset) | U8(offset + 1) << 8); }
    uint32_t U32(uint64_t offset) const
    {
        return static_cast<uint32_t>(U16(offset)) | static_cast<uint32_t>(U16(offset + 2)) << 16;
    }
    uint64_t StoredSize() const { return stored.size(); }
    // `length` bytes from `offset`, zeros beyond the stored bytes. Callers bound `length`.
    std::vector<uint8_t> Bytes(uint64_t offset, uint64_t length) const
    {
        std::vector<uint8_t> out(static_cast<size_t>(length), 0);
        if (offset < stored.size())
            std::memcpy(out.data(), stored.data() + offset,
                        static_cast<size_t>(std::min<uint64_t>(length, stored.size() - offset)));
        return out;
    }
};

} // namespace brisvane
