#pragma once
// Where an MZ program's newer header (PE, NE, LE or LX) starts, as its DOS header says.
#include <cstdint>
#include <optional>

#include "support/ByteSource.h"

namespace brisvane {

namespace DosHeader { // IMAGE_DOS_HEADER
constexpr uint64_t Magic = 0;              // e_magic: "MZ"
constexpr uint64_t NewHeaderOffset = 0x3C; // e_lfanew: where the newer header starts
} // namespace DosHeader

// e_lfanew of a file that starts with "MZ"; nothing for any other. Throws EReadError for a DOS
// header cut short.
inline std::optional<uint32_t> NewHeaderOffset(const ByteSource& file)
{
    if (!file.Has(DosHeader::Magic, 2) || file.U8(DosHeader::Magic) != 'M' || file.U8(DosHeader::Magic + 1) != 'Z')
        return std::nullopt;
    return file.U32(DosHeader::NewHeaderOffset);
}

} // namespace brisvane
