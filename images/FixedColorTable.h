#pragma once
// The 16 colours of every icon the program writes, and the nearest-colour rule that maps onto them.
#include <array>
#include <cstdint>

#include "IconImage.h"

namespace brisvane {

extern const std::array<Rgb, 16> FixedColorTable;

// Index of the entry with the smallest squared distance in red, green and blue; ties go to the
// lowest index.
uint8_t NearestFixedColor(Rgb color);

} // namespace brisvane
