#pragma once
// Where the parts of an icon's bitmap block lie: a 40-byte header, the colour table, the colour
// rows and the mask rows, both bottom row first.
#include <cstdint>
#include <optional>

#include "IconImage.h"
#include "ImageBlock.h"

namespace brisvane {

struct DibLayout {
    int64_t width = 0;
    int64_t height = 0; // half the header's height: the colour rows, and as many mask rows
    int bitCount = 0;
    uint64_t tableEntries = 0; // 2^bitCount for 1, 4 and 8 bits, else 0
    uint64_t colorOffset = 0;
    uint64_t colorStride = 0;
    uint64_t maskOffset = 0;
    uint64_t maskStride = 0;

    // A 32-bit picture has alpha when any pixel's fourth byte is non-zero.
    bool HasAlpha(const ImageBlock& block) const;

    // The picture at width x height in 32 bits, sampled nearest-neighbour at pixel centres,
    // with the mask as stored and, for 32-bit pictures with alpha, the alpha bytes.
    IconImage Sample(const ImageBlock& block, int width, int height) const;
};

// Pixel centres, counted from the top-left: the source position for destination position d.
inline int64_t SourceCoordinate(int64_t d, int64_t sourceSize, int64_t destinationSize)
{
    return (2 * d + 1) * sourceSize / (2 * destinationSize);
}

// The layout of a block that is a bitmap the program accepts: header size 40, no compression,
// 1, 4, 8, 16, 24 or 32 bits, colours used 0 or at least 2^(bit count), positive size, rows
// and mask within the block. Anything else gives nothing.
std::optional<DibLayout> ReadDibLayout(const ImageBlock& block);

} // namespace brisvane
