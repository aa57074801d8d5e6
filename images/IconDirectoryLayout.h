#pragma once
// Where the fields of an icon directory lie: the header and entry layouts that icon and cursor
// files share with the groups stored in executables. The readers above and the writer here take
// their offsets from this one place.
#include <cstdint>

namespace brisvane {

// ICONDIR, and GRPICONDIR in an executable: the header both kinds of directory start with.
namespace IconDirectoryHeader {
constexpr uint64_t Reserved = 0; // idReserved: 0
constexpr uint64_t Type = 2;  // idType: 1 for icons
constexpr uint64_t Count = 4; // idCount
constexpr uint64_t Size = 6;  // the entries follow
constexpr uint16_t IconType = 1;
constexpr uint16_t CursorType = 2;
} // namespace IconDirectoryHeader

// The first 8 bytes, alike in both kinds of entry.
namespace IconEntryHead {
constexpr uint64_t Width = 0;      // bWidth
constexpr uint64_t Height = 1;     // bHeight
constexpr uint64_t ColorCount = 2; // bColorCount, read with bReserved as one word
constexpr uint64_t Size = 8;       // through wPlanes and wBitCount
} // namespace IconEntryHead

// ICONDIRENTRY, in an icon file.
namespace IconFileEntry {
constexpr uint64_t BytesInRes = 8;   // dwBytesInRes
constexpr uint64_t ImageOffset = 12; // dwImageOffset, from the start of the file
constexpr uint64_t Size = 16;
} // namespace IconFileEntry

// Where a cursor file's entry keeps the hotspot: the words an icon's entry gives planes and bit count.
namespace CursorFileEntry {
constexpr uint64_t HotspotX = 4;
constexpr uint64_t HotspotY = 6;
} // namespace CursorFileEntry

} // namespace brisvane
