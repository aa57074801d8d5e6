#pragma once
// Where the parts of an icon's bitmap block lie: a 40-byte header, the colour table, the colour
// rows and the mask rows, both bottom row first. Many favicons store no mask rows at all.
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
    uint64_t maskOffset = 0; // where the colour rows end
    uint64_t maskStride = 0;
    bool hasMask = true; // false: the block ends before its mask rows, and no pixel is masked

    // Where the mask rows end: the bitmap's whole extent.
    uint64_t End() const { return maskOffset + maskStride * static_cast<uint64_t>(height); }

    // A 32-bit picture has alpha when any pixel's fourth byte is non-zero.
    bool HasAlpha(const ImageBlock& block) const;

    // The picture at width x height in 32 bits, sampled nearest-neighbour at pixel centres,
    // with the mask as stored (none set without one) and, for 32-bit pictures with alpha, the
    // alpha bytes.
    IconImage Sample(const ImageBlock& block, int width, int height) const;
};

// Pixel centres, counted from the top-left: the source position for destination position d.
inline int64_t SourceCoordinate(int64_t d, int64_t sourceSize, int64_t destinationSize)
{
    return (2 * d + 1) * sourceSize / (2 * destinationSize);
}

// The layout a bitmap header the program accepts describes: header size 40, no compression,
// 1, 4, 8, 16, 24 or 32 bits, colours used 0 or at least 2^(bit count), positive size. Anything
// else gives nothing. Only the header's 40 bytes are read (zeros past the stored ones).
std::optional<DibLayout> ReadDibHeader(const ImageBlock& block);

// The layout of a block that is such a bitmap with its colour rows within the block; its mask
// rows too, or, where the block ends before them (a favicon's 32-bit image stored without its
// AND mask), none.
std::optional<DibLayout> ReadDibLayout(const ImageBlock& block);

} // namespace brisvane
