#pragma once
// PNG files of full-colour pictures, encoded with libpng in memory.
#include <cstdint>
#include <optional>
#include <vector>

#include "ByteView.h"
#include "RgbaImage.h"

namespace brisvane {

// An RGBA PNG, 8 bits a channel. Throws EOutOfMemory when libpng cannot encode it.
std::vector<uint8_t> EncodePng(const RgbaImage& image);

// A stored PNG that already is RGBA, 8 bits a channel and not interlaced, cut down to its
// signature, IHDR, IDAT and IEND chunks as they are: the same samples without colour-space or text
// chunks, for a decoder that applies none, as ours. Nothing for any other PNG. Only for a PNG that
// libpng has decoded: chunk contents are not checked here.
std::optional<std::vector<uint8_t>> CriticalChunksOfRgbaPng(ByteView png);

} // namespace brisvane
