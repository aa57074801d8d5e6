#pragma once
// PNG files of full-colour pictures, encoded with libpng in memory.
#include <cstdint>
#include <optional>
#include <vector>

#include "RgbaImage.h"
#include "support/ByteView.h"

namespace brisvane {

// An RGBA PNG, 8 bits a channel. Throws EOutOfMemory when libpng cannot encode it.
std::vector<uint8_t> EncodePng(const RgbaImage& image);

// A stored PNG that already is RGBA, 8 bits a channel and not interlaced, cut down to its
// signature, IHDR, IDAT and IEND chunks as they are: the same samples without colour-space or text
// chunks, for a decoder that applies none, as ours. Nothing for any other PNG, or when a kept
// chunk's CRC is wrong or the chunks end early. The image data is copied, not decompressed:
// writing a picture costs no more than copying it, as icotool and --original do.
std::optional<std::vector<uint8_t>> CriticalChunksOfRgbaPng(ByteView png);

} // namespace brisvane
