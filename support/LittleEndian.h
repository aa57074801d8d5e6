#pragma once
// Writing little-endian numbers into a buffer the caller has sized.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brisvane {

inline void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    Put16(out, at, value & 0xFFFF);
    Put16(out, at + 2, value >> 16);
}

} // namespace brisvane
