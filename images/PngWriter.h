#pragma once
// PNG files of full-colour pictures, deflated with libdeflate in memory.
#include <cstdint>
#include <vector>

#include "RgbaImage.h"

namespace brisvane {

// An RGBA PNG, 8 bits a channel. Throws EOutOfMemory when it cannot be encoded.
std::vector<uint8_t> EncodePng(const RgbaImage& image);

} // namespace brisvane
