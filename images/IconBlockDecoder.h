#pragma once
// Turns the chosen image block of an icon into the picture the icon source yields.
#include <exception>
#include <optional>
#include <vector>

#include "IconImage.h"
#include "ImageBlock.h"
#include "PngDecoder.h"

namespace brisvane {

struct IconBlockInfo {
    int width = 0;
    int height = 0;
    int bitCount = 0; // 32 for PNG
    bool isPng = false;
};

// Whether the block holds a PNG image, and its bytes (at most 64 MiB, far above any icon's).
bool BlockIsPng(const ImageBlock& block);
std::vector<uint8_t> PngBytes(const ImageBlock& block);

// Reads of a block's PNG for libpng, which no exception may cross: the first read error is kept,
// and Rethrow throws it once libpng has returned.
class PngBlockReads {
public:
    explicit PngBlockReads(const ImageBlock& block);
    PngBlockReads(const PngBlockReads&) = delete;
    PngBlockReads& operator=(const PngBlockReads&) = delete;

    uint64_t Size() const { return size_; } // at most 64 MiB, as PngBytes
    const PngByteReader& Reader() const { return reader_; }
    void Rethrow() const;

private:
    uint64_t size_ = 0;
    std::exception_ptr failure_;
    PngByteReader reader_;
};

// Size and depth of an accepted block (a bitmap by the reader's rules, or a PNG).
std::optional<IconBlockInfo> DescribeIconBlock(const ImageBlock& block);

// The block's picture at width x height, scaled nearest-neighbour from its own size. A 32-bit
// picture whose alpha is not all zero gets its mask from alpha < 128 as well, and black under
// every set mask bit.
std::optional<IconImage> DecodeIconBlock(const ImageBlock& block, int width, int height);

} // namespace brisvane
