#pragma once
// File-manager thumbnails: one picture of a file's first icon, no larger than a requested size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IconBlockDecoder.h"
#include "IconIndex.h"
#include "IconSource.h"

namespace brisvane {

// For a thumbnail of `size`: the smallest image at least `size` on its longer side; when none is
// that large, the largest. Sizes are the decoded ones (the block's header), not the entry bytes.
// An image is smaller than another when its longer side is, then its area; among equals the most
// bits win, then the later entry, as in the PNG export.
std::optional<size_t> ChooseThumbnailImage(const std::vector<std::optional<IconBlockInfo>>& images, int size);

// The group's thumbnail as an RGBA PNG: the chosen image, scaled down (keeping its proportions)
// until its longer side is `size`, never up. Images not chosen are described, not decoded.
// Nothing when no image of the group decodes.
std::optional<std::vector<uint8_t>> GroupThumbnail(const IconGroup& group, int size);

// The thumbnail of a file: its first icon group, or an icon file's images. Nothing when the file
// has no readable icon.
std::optional<std::vector<uint8_t>> FileThumbnail(IconSource& source, const std::string& path, int size);

} // namespace brisvane
