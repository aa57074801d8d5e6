/*
 * Describes and decodes an icon's image block at its own size into RGBA for the PNG export. PNG
 * blocks go to the PNG decoder as they are. Bitmaps are read through their layout, sampled once
 * per pixel, and given alpha from their alpha bytes or their AND mask.
 */
#include "FullColorDecoder.h"

#include "DibLayout.h"
#include "PngDecoder.h"

namespace brisvane {

std::optional<IconBlockInfo> DescribeFullColorBlock(const ImageBlock& block)
{
    const auto info = DescribeIconBlock(block);
    // The block must pass the icon source's rules before the size limit is checked; failing either
    // gives nothing.
    if (!info || info->width > MaxFullColorSide || info->height > MaxFullColorSide)
        return std::nullopt;
    return info;
}

std::optional<RgbaImage> DecodeFullColor(const ImageBlock& block)
{
    if (BlockIsPng(block)) {
        const std::vector<uint8_t> bytes = PngBytes(block);
        // A PNG has no AND mask to fall back on: its alpha is what its author meant, all zero too.
        return DecodePngRgba(ByteView(bytes.data(), bytes.size()));
    }
    const auto layout = ReadDibLayout(block);
    // Checked before Sample allocates a width x height picture, so a header claiming a huge size
    // is refused without allocating.
    if (!layout || layout->width > MaxFullColorSide || layout->height > MaxFullColorSide)
        return std::nullopt;
    const int width = static_cast<int>(layout->width);
    const int height = static_cast<int>(layout->height);
    const IconImage sampled = layout->Sample(block, width, height); // own size: every pixel once
    RgbaImage image = RgbaImage::Transparent(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb color = sampled.PixelColor(x, y);
            uint8_t* pixel = image.Pixel(x, y);
            pixel[0] = color.red;
            pixel[1] = color.green;
            pixel[2] = color.blue;
            // Alpha bytes when the sampled picture has them. Otherwise a set mask bit gives alpha
            // 0 and a clear one 255, so a 24-bit bitmap is opaque except under its mask.
            pixel[3] = sampled.hasAlpha ? sampled.Alpha(x, y) : sampled.MaskBit(x, y) ? 0 : 255;
        }
    return image;
}

} // namespace brisvane
