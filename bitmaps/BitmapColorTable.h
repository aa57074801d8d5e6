#pragma once
// The fixed 256-entry colour table of the bitmap canvas and of every bitmap file written, and the
// rule that reduces a colour to one of its entries.
#include <array>
#include <cstdint>

#include "images/IconImage.h"

namespace brisvane {

extern const std::array<Rgb, 256> BitmapColorTable;

// Smallest squared distance in red, green and blue; among equal entries the lowest index, so
// black is always 0 and never one of the black entries 10 to 245.
uint8_t NearestBitmapIndex(Rgb color);

} // namespace brisvane
