#pragma once
// File-manager thumbnails: one picture of a file's first icon, no larger than a requested size.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "containers/IconIndex.h"
#include "containers/IconSource.h"
#include "images/IconBlockDecoder.h"

namespace brisvane {

// The group's thumbnail as an RGBA PNG: the chosen image, scaled down (keeping its proportions)
// until its longer side is `size`, never up. Images not chosen are described, not decoded.
// Nothing when no image of the group decodes.
std::optional<std::vector<uint8_t>> GroupThumbnail(const IconGroup& group, int size);

// The thumbnail of a file: its first icon group, or an icon file's images. Nothing when the file
// has no readable icon.
std::optional<std::vector<uint8_t>> FileThumbnail(IconSource& source, const std::string& path, int size);
// The thumbnail of group `index`, in `language` when one is given.
std::optional<std::vector<uint8_t>> FileThumbnail(IconSource& source, const std::string& path, int index,
                                                  std::optional<uint16_t> language, int size);

} // namespace brisvane
