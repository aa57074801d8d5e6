#pragma once
// Cursor files: an icon file's directory with type 2, whose entries hold each image's hotspot
// where an icon's hold planes and bit count. The images are bitmap blocks (height doubled, with
// an AND mask) or PNGs, as in icons, so a cursor yields the same group shape as an icon.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ContainerGroup.h"
#include "images/IconDirectoryLayout.h"
#include "support/ByteSource.h"

namespace brisvane {

constexpr uint16_t CursorFileType = IconDirectoryHeader::CursorType;

// The point of an image that is the pointer's position, from its top left corner.
struct Hotspot {
    uint16_t x = 0;
    uint16_t y = 0;
    bool operator==(const Hotspot& other) const { return x == other.x && y == other.y; }
};

// A cursor as an icon group, and the hotspot of each of its images in the same order. An icon
// read by the same readers (a frame of an animated cursor may be either) has no hotspots.
// A cursor file's entries keep their stored bytes, hotspot words included.
struct CursorGroup {
    IconGroup group;
    std::vector<Hotspot> hotspots;
};

// The directory of a cursor file as a group named 1, its images numbered from 1 like an icon
// file's. Nothing for another type or no entries. A directory declaring more than MaxGroupEntries
// is refused as an icon file's is. EReadError when the entries it declares are not all there.
std::optional<CursorGroup> ReadCursorFile(const std::shared_ptr<const ByteSource>& file);

// The same for an icon file (type 1) or a cursor file (type 2); an icon file's group is the one
// the icon file reader gives, without hotspots.
std::optional<CursorGroup> ReadIconOrCursorFile(const std::shared_ptr<const ByteSource>& file);

} // namespace brisvane
