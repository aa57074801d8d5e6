/*
 * Turns an icon's stored bitmap (a 40-byte header, an optional color table, color rows, then a
 * 1-bit mask) into a layout of offsets and strides, then reads single pixels through it.
 * ReadDibLayout checks the header and that every row fits the block's size. PixelColor, Alpha and
 * MaskBit then read by source coordinate, and Sample builds a scaled image from them. All three
 * readers flip y, because rows are stored bottom-up.
 */
#include "DibLayout.h"

#include <algorithm>

namespace brisvane {

std::optional<DibLayout> ReadDibLayout(const ImageBlock& block)
{
    // Only the 40-byte header form with compression 0 (uncompressed) is accepted.
    if (block.size < 40 || block.U32(0) != 40 || block.U32(16) != 0)
        return std::nullopt;
    DibLayout layout;
    layout.width = static_cast<int32_t>(block.U32(4));
    // Read as signed, so a top-down (negative) height halves to a negative value and is refused
    // below. The header counts color and mask rows together, so 64 gives 32 rows, and 1 gives 0
    // and is refused.
    const int64_t headerHeight = static_cast<int32_t>(block.U32(8));
    layout.bitCount = block.U16(14);
    layout.height = headerHeight / 2;
    switch (layout.bitCount) {
    case 1: case 4: case 8:
        // The indexed formats carry a full table of 2, 16 or 256 four-byte entries.
        layout.tableEntries = uint64_t{1} << layout.bitCount;
        break;
    case 16: case 24: case 32:
        break;
    default:
        return std::nullopt;
    }
    const uint32_t colorsUsed = block.U32(32);
    // A declared count smaller than the full table is refused; for example, 8-bit with 16 colors.
    // A larger count is accepted, but the table is still taken at its full size.
    if (colorsUsed != 0 && colorsUsed < layout.tableEntries)
        return std::nullopt;
    if (layout.width <= 0 || layout.height <= 0)
        return std::nullopt;

    // All in 64 bits: width below 2^31 and height below 2^30 keep every product far from overflow.
    layout.colorOffset = 40 + 4 * layout.tableEntries;
    // Rows are padded to 4 bytes: width 10 at 4 bits is 40 bits, (40 + 31) / 32 = 2 words, 8
    // bytes.
    layout.colorStride = static_cast<uint64_t>((layout.width * layout.bitCount + 31) / 32 * 4);
    layout.maskOffset = layout.colorOffset + layout.colorStride * static_cast<uint64_t>(layout.height);
    // One bit per pixel, padded likewise: width 32 takes 4 bytes and width 33 takes 8.
    layout.maskStride = static_cast<uint64_t>((layout.width + 31) / 32 * 4);
    const uint64_t end = layout.maskOffset + layout.maskStride * static_cast<uint64_t>(layout.height);
    if (end > block.size)
        return std::nullopt;
    return layout;
}

Rgb DibLayout::PixelColor(const ImageBlock& block, int64_t x, int64_t y) const
{
    // Bottom-up storage: y = 0 is the last stored row.
    const uint64_t row = colorOffset + colorStride * static_cast<uint64_t>(height - 1 - y);
    auto fromTable = [&block](unsigned index) {
        // Table entries are blue, green, red, reserved; the index never exceeds the table's size,
        // because it has only bitCount bits.
        const uint64_t at = 40 + 4 * uint64_t{index};
        return Rgb{block.U8(at + 2), block.U8(at + 1), block.U8(at)};
    };
    const uint64_t ux = static_cast<uint64_t>(x);
    switch (bitCount) {
    case 1:
        // The leftmost pixel is the most significant bit: x = 0 is bit 7.
        return fromTable(block.U8(row + ux / 8) >> (7 - ux % 8) & 1);
    case 4: {
        const uint8_t pair = block.U8(row + ux / 2);
        // Even x takes the high nibble, odd x the low nibble.
        return fromTable(ux % 2 ? pair & 0x0F : pair >> 4);
    }
    case 8:
        return fromTable(block.U8(row + ux));
    case 16: {
        const unsigned word = block.U16(row + 2 * ux);
        // Five-bit channels are widened by repeating their top bits: 31 becomes 255, 16 becomes
        // 132. The word's top bit is ignored.
        auto widen = [](unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); };
        return {widen(word >> 10 & 31), widen(word >> 5 & 31), widen(word & 31)};
    }
    case 24:
        return {block.U8(row + 3 * ux + 2), block.U8(row + 3 * ux + 1), block.U8(row + 3 * ux)};
    // Only 32 bits reaches here, as BGRA; the fourth byte is read by Alpha.
    default:
        return {block.U8(row + 4 * ux + 2), block.U8(row + 4 * ux + 1), block.U8(row + 4 * ux)};
    }
}

uint8_t DibLayout::Alpha(const ImageBlock& block, int64_t x, int64_t y) const
{
    const uint64_t row = colorOffset + colorStride * static_cast<uint64_t>(height - 1 - y);
    // Meaningful only for 32-bit layouts, which is the only case where Sample asks for it.
    return block.U8(row + 4 * static_cast<uint64_t>(x) + 3);
}

bool DibLayout::MaskBit(const ImageBlock& block, int64_t x, int64_t y) const
{
    const uint64_t row = maskOffset + maskStride * static_cast<uint64_t>(height - 1 - y);
    const uint64_t ux = static_cast<uint64_t>(x);
    return block.U8(row + ux / 8) >> (7 - ux % 8) & 1;
}

// Bytes past the stored ones read zero, so only the stored part needs looking at.
bool DibLayout::HasAlpha(const ImageBlock& block) const
{
    if (bitCount != 32)
        return false;
    const uint64_t stored = block.stored.size();
    const uint8_t* bytes = block.stored.data();
    // Stops at the first row that starts past the stored bytes, and clamps the last row read to
    // them.
    for (int64_t row = 0; row < height; ++row) {
        const uint64_t start = colorOffset + colorStride * static_cast<uint64_t>(row);
        if (start >= stored)
            break;
        const uint64_t end = std::min<uint64_t>(start + 4 * static_cast<uint64_t>(width), stored);
        for (uint64_t at = start + 3; at < end; at += 4)
            if (bytes[at] != 0)
                return true;
    }
    return false;
}

IconImage DibLayout::Sample(const ImageBlock& block, int width, int height) const
{
    IconImage image = IconImage::TrueColor(width, height);
    image.hasAlpha = HasAlpha(block);
    for (int y = 0; y < height; ++y) {
        const int64_t sy = SourceCoordinate(y, this->height, height);
        for (int x = 0; x < width; ++x) {
            const int64_t sx = SourceCoordinate(x, this->width, width);
            // Nearest-pixel sampling; without alpha every pixel gets alpha 0.
            image.SetPixel(x, y, PixelColor(block, sx, sy), image.hasAlpha ? Alpha(block, sx, sy) : 0);
            image.SetMaskBit(x, y, MaskBit(block, sx, sy));
        }
    }
    return image;
}

} // namespace brisvane
