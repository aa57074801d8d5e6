/*
 * Reads an icon image block, stored as either PNG or bitmap, chosen by its PNG signature.
 * DescribeIconBlock reports size, bit depth and kind without decoding pixels. DecodeIconBlock
 * scales the block to a requested size by nearest-pixel sampling. Where the source has alpha, it
 * also derives each mask bit from that alpha.
 */
#include "IconBlockDecoder.h"

#include <algorithm>
#include <climits>

#include "DibLayout.h"
#include "PngDecoder.h"

namespace brisvane {
namespace {

// Pixel centres, counted from the top-left: the source position for destination position d.
int64_t SourceCoordinate(int64_t d, int64_t sourceSize, int64_t destinationSize)
{
    // Maps pixel centres, and the result always lies below sourceSize. For source 32 and
    // destination 16, d = 0 gives 1 and d = 15 gives 31. For source 16 and destination 32, d = 0
    // and 1 both give 0.
    return (2 * d + 1) * sourceSize / (2 * destinationSize);
}

// A 32-bit bitmap has alpha when any pixel's fourth byte is non-zero. Bytes past the stored ones
// read zero, so only the stored part needs looking at.
bool DibHasAlpha(const DibLayout& layout, const ImageBlock& block)
{
    if (layout.bitCount != 32)
        return false;
    const uint64_t stored = block.stored.size();
    const uint8_t* bytes = block.stored.data();
    for (int64_t row = 0; row < layout.height; ++row) {
        const uint64_t start = layout.colorOffset + layout.colorStride * static_cast<uint64_t>(row);
        if (start >= stored)
            break;
        const uint64_t end = std::min<uint64_t>(start + 4 * static_cast<uint64_t>(layout.width), stored);
        for (uint64_t at = start + 3; at < end; at += 4)
            if (bytes[at] != 0)
                return true;
    }
    return false;
}

void ApplyAlphaRule(IconImage& image, int x, int y, Rgb color, uint8_t alpha, bool andMask)
{
    // A pixel is masked if its stored mask bit is set or its alpha is below 128. A masked pixel's
    // color becomes black, while its alpha is kept.
    const bool masked = andMask || alpha < 128;
    image.SetMaskBit(x, y, masked);
    image.SetPixel(x, y, masked ? Rgb{} : color, alpha);
}

IconImage DecodeDib(const DibLayout& layout, const ImageBlock& block, int width, int height)
{
    IconImage image = IconImage::TrueColor(width, height);
    // Decided once for the whole image: one non-zero alpha byte switches every pixel to the alpha
    // rule.
    image.hasAlpha = DibHasAlpha(layout, block);
    for (int y = 0; y < height; ++y) {
        const int64_t sy = SourceCoordinate(y, layout.height, height);
        for (int x = 0; x < width; ++x) {
            const int64_t sx = SourceCoordinate(x, layout.width, width);
            const Rgb color = layout.PixelColor(block, sx, sy);
            const bool andMask = layout.MaskBit(block, sx, sy);
            if (image.hasAlpha) {
                ApplyAlphaRule(image, x, y, color, layout.Alpha(block, sx, sy), andMask);
            } else {
                image.SetPixel(x, y, color);
                image.SetMaskBit(x, y, andMask);
            }
        }
    }
    return image;
}

bool PngHasAlpha(const PngPixels& png)
{
    // A PNG whose alpha is zero everywhere is sampled as if it had none.
    for (size_t at = 3; at < png.bgra.size(); at += 4)
        if (png.bgra[at] != 0)
            return true;
    return false;
}

IconImage SamplePng(const PngPixels& png, int width, int height)
{
    IconImage image = IconImage::TrueColor(width, height);
    image.hasAlpha = PngHasAlpha(png);
    for (int y = 0; y < height; ++y) {
        const int64_t sy = SourceCoordinate(y, png.height, height);
        for (int x = 0; x < width; ++x) {
            const int64_t sx = SourceCoordinate(x, png.width, width);
            // Decoded PNG pixels are four bytes each, blue, green, red, alpha, row by row from the
            // top.
            const uint8_t* p = png.bgra.data() + 4 * (sy * png.width + sx);
            const Rgb color{p[2], p[1], p[0]};
            if (image.hasAlpha)
                ApplyAlphaRule(image, x, y, color, p[3], false);
            else
                image.SetPixel(x, y, color);
        }
    }
    return image;
}

} // namespace

std::optional<IconBlockInfo> DescribeIconBlock(const ImageBlock& block)
{
    if (IsPng(block.stored)) {
        const auto size = ReadPngSize(block.stored);
        if (!size)
            return std::nullopt;
        // A PNG is always reported as 32 bits.
        return IconBlockInfo{size->width, size->height, 32, true};
    }
    const auto layout = ReadDibLayout(block);
    if (!layout)
        return std::nullopt;
    // Width is clamped to the int range; height, half a 32-bit value, already fits.
    return IconBlockInfo{static_cast<int>(std::min<int64_t>(layout->width, INT32_MAX)),
                         static_cast<int>(layout->height), layout->bitCount, false};
}

std::optional<IconImage> DecodeIconBlock(const ImageBlock& block, int width, int height)
{
    // A non-positive target size is refused before any block is read.
    if (width <= 0 || height <= 0)
        return std::nullopt;
    if (IsPng(block.stored)) {
        const auto png = DecodePng(block.stored);
        if (!png)
            return std::nullopt;
        return SamplePng(*png, width, height);
    }
    const auto layout = ReadDibLayout(block);
    if (!layout)
        return std::nullopt;
    return DecodeDib(*layout, block, width, height);
}

} // namespace brisvane
