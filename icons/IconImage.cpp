/*
 * Builds icon pictures and reads and writes their pixels. Each row is found by multiplying
 * ColorStride or MaskStride by y. Depths of 8 or less look up colorTable, and the setters assume
 * the 32-bit B, G, R, A layout.
 */
#include "IconImage.h"

namespace brisvane {

IconImage IconImage::TrueColor(int width, int height)
{
    IconImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 32;
    // For example, width 32 at 32 bits gives a stride of 128 and 4096 colour bytes; the mask
    // stride of 4 gives 128 mask bytes.
    image.colorRows.assign(static_cast<size_t>(image.ColorStride() * height), 0);
    image.maskRows.assign(static_cast<size_t>(image.MaskStride() * height), 0);
    return image;
}

bool IconImage::HasColorPixels() const
{
    // True only when there are enough colour bytes for every row at the current depth.
    return width > 0 && height > 0 &&
           colorRows.size() >= static_cast<size_t>(ColorStride() * height);
}

Rgb IconImage::PixelColor(int x, int y) const
{
    const uint8_t* row = colorRows.data() + ColorStride() * y;
    // An index past the table's end gives black.
    auto fromTable = [this](unsigned index) { return index < colorTable.size() ? colorTable[index] : Rgb{}; };
    switch (bitsPerPixel) {
    case 1:
        // The leftmost pixel is the high bit, so x = 9 reads bit 6 of byte 1.
        return fromTable(row[x / 8] >> (7 - x % 8) & 1);
    case 4:
        return fromTable(x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
    case 8:
        return fromTable(row[x]);
    case 16: {
        unsigned word = row[2 * x] | row[2 * x + 1] << 8;
        // Repeats a channel's top bits to fill 8 bits: 31 becomes 255 and 16 becomes 132.
        auto widen = [](unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); };
        return {widen(word >> 10 & 31), widen(word >> 5 & 31), widen(word & 31)};
    }
    case 24:
        return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    default:
        // 32 bits and any unlisted depth read B, G, R from four-byte pixels.
        return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
    }
}

uint8_t IconImage::Alpha(int x, int y) const
{
    return colorRows[ColorStride() * y + 4 * x + 3];
}

bool IconImage::MaskBit(int x, int y) const
{
    return maskRows[MaskStride() * y + x / 8] >> (7 - x % 8) & 1;
}

void IconImage::SetPixel(int x, int y, Rgb color, uint8_t alpha)
{
    uint8_t* pixel = colorRows.data() + ColorStride() * y + 4 * x;
    pixel[0] = color.blue;
    pixel[1] = color.green;
    pixel[2] = color.red;
    pixel[3] = alpha;
}

void IconImage::SetMaskBit(int x, int y, bool set)
{
    uint8_t& byte = maskRows[MaskStride() * y + x / 8];
    const uint8_t bit = static_cast<uint8_t>(0x80 >> x % 8);
    // Changes only this pixel's bit; its neighbours in the byte keep theirs.
    byte = set ? byte | bit : byte & ~bit;
}

} // namespace brisvane
