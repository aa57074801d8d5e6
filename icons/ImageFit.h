#pragma once
// Which of a group's images the PNG export takes, and how it is brought to N x N.
#include <cstddef>
#include <optional>
#include <vector>

#include "IconBlockDecoder.h"
#include "RgbaImage.h"

namespace brisvane {

// `images` holds one element per group entry, nothing where the entry cannot be used. All three
// rules break ties by the most bits, then the later entry.
// The largest image: the largest area.
std::optional<size_t> ChooseLargestImage(const std::vector<std::optional<IconBlockInfo>>& images);
// For side n: an n x n image; else the smallest (by area) of those with a side above n; else the
// largest.
std::optional<size_t> ChooseImageForSide(const std::vector<std::optional<IconBlockInfo>>& images, int side);

// The image at side x side: scaled to fit inside by its longer side (the shorter one rounded to
// the nearest pixel, at least 1) and centred, with transparent borders. Scaling down averages
// areas in premultiplied alpha; scaling up takes the nearest pixel centre.
RgbaImage FitIntoSquare(const RgbaImage& image, int side);
// The image scaled down by area averaging until its longer side is `side`, keeping its proportions
// as FitIntoSquare does; an image no longer than that is returned as it is.
RgbaImage FitInside(const RgbaImage& image, int side);

} // namespace brisvane
