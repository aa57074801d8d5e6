#pragma once
// An icon's image block at its own size and in full colour, for the PNG export.
#include <optional>

#include "IconBlockDecoder.h"
#include "ImageBlock.h"
#include "RgbaImage.h"

namespace brisvane {

// The largest side decoded in full; larger images are refused before anything is allocated.
constexpr int MaxFullColorSide = 1024;

// Size and depth of a block the PNG export can decode: accepted by the icon source's rules and
// no side above MaxFullColorSide.
std::optional<IconBlockInfo> DescribeFullColorBlock(const ImageBlock& block);

// The picture as the icon source reads it, at its own size. A PNG keeps its alpha as stored, and so
// does a 32-bit bitmap whose alpha channel is not all zero; any other bitmap is opaque except where
// the AND mask is set, which makes the pixel fully transparent (its colour kept).
std::optional<RgbaImage> DecodeFullColor(const ImageBlock& block);

} // namespace brisvane
