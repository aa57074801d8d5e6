#pragma once
// Which of a group's images a picture is made from: the largest, the one for an N x N export, the
// one for a thumbnail of size N.
#include <cstddef>
#include <optional>
#include <vector>

#include "images/IconBlockDecoder.h"

namespace brisvane {

// `images` holds one element per group entry, nothing where the entry cannot be used. Every rule
// breaks ties by the most bits, then the later entry.
using ImageDescriptions = std::vector<std::optional<IconBlockInfo>>;

// The largest image: the largest area.
std::optional<size_t> ChooseLargestImage(const ImageDescriptions& images);

// For side n: an n x n image; else the smallest (by area) of those with a side above n; else the
// largest.
std::optional<size_t> ChooseImageForSide(const ImageDescriptions& images, int side);

// For a thumbnail of `size`: the smallest image at least `size` on its longer side; when none is
// that large, the largest. Sizes are the decoded ones (the block's header), not the entry bytes.
// An image is smaller than another when its longer side is, then its area.
std::optional<size_t> ChooseThumbnailImage(const ImageDescriptions& images, int size);

// For an icon theme's size `side`: of the side x side images, the most bits; unlike the others,
// the first entry wins a tie (a theme takes the image a group lists first).
std::optional<size_t> ChooseThemeImage(const ImageDescriptions& images, int side);

} // namespace brisvane
