#include "DibLayout.h"

#include <algorithm>
#include <array>
#include <vector>

namespace brisvane {

std::optional<DibLayout> ReadDibHeader(const ImageBlock& block)
{
    if (block.U32(0) != 40 || block.U32(16) != 0)
        return std::nullopt;
    DibLayout layout;
    layout.width = static_cast<int32_t>(block.U32(4));
    const int64_t headerHeight = static_cast<int32_t>(block.U32(8));
    layout.bitCount = block.U16(14);
    layout.height = headerHeight / 2;
    switch (layout.bitCount) {
    case 1: case 4: case 8:
        layout.tableEntries = uint64_t{1} << layout.bitCount;
        break;
    case 16: case 24: case 32:
        break;
    default:
        return std::nullopt;
    }
    // Fewer colours used than the depth holds would need a short table; a 16-, 24- or 32-bit
    // block has no table at all, so any non-zero count is refused there too.
    const uint32_t colorsUsed = block.U32(32);
    if (colorsUsed != 0 && colorsUsed < (uint64_t{1} << layout.bitCount))
        return std::nullopt;
    if (layout.width <= 0 || layout.height <= 0)
        return std::nullopt;

    // All in 64 bits: width below 2^31 and height below 2^30 keep every product far from overflow.
    layout.colorOffset = 40 + 4 * layout.tableEntries;
    layout.colorStride = static_cast<uint64_t>((layout.width * layout.bitCount + 31) / 32 * 4);
    layout.maskOffset = layout.colorOffset + layout.colorStride * static_cast<uint64_t>(layout.height);
    layout.maskStride = static_cast<uint64_t>((layout.width + 31) / 32 * 4);
    return layout;
}

std::optional<DibLayout> ReadDibLayout(const ImageBlock& block)
{
    if (block.size < 40)
        return std::nullopt;
    auto layout = ReadDibHeader(block);
    if (!layout || layout->maskOffset > block.size)
        return std::nullopt;
    layout->hasMask = layout->End() <= block.size;
    return layout;
}

// Bytes past the stored ones read zero, so only the stored part needs looking at; it is read a
// piece at a time, however large the block declares itself.
bool DibLayout::HasAlpha(const ImageBlock& block) const
{
    if (bitCount != 32)
        return false;
    const uint64_t stored = block.StoredSize();
    constexpr uint64_t Piece = 64 * 1024; // a multiple of 4: pieces keep pixels whole
    std::vector<uint8_t> bytes;
    for (int64_t row = 0; row < height; ++row) {
        const uint64_t start = colorOffset + colorStride * static_cast<uint64_t>(row);
        if (start >= stored)
            break;
        const uint64_t end = std::min<uint64_t>(start + 4 * static_cast<uint64_t>(width), stored);
        for (uint64_t from = start; from < end; from += Piece) {
            const uint64_t length = std::min(Piece, end - from);
            bytes.resize(static_cast<size_t>(length));
            block.Read(from, length, bytes.data());
            for (size_t at = 3; at < bytes.size(); at += 4)
                if (bytes[at] != 0)
                    return true;
        }
    }
    return false;
}

namespace {

// The sampling loop over the block's zero-extending reader.
template <typename ReadByte>
void SampleInto(IconImage& image, const DibLayout& layout, const std::array<Rgb, 256>& table, ReadByte read)
{
    const size_t colorStride = static_cast<size_t>(image.ColorStride());
    const size_t maskStride = static_cast<size_t>(image.MaskStride());
    for (int y = 0; y < image.height; ++y) {
        uint8_t* pixels = image.colorRows.data() + colorStride * static_cast<size_t>(y);
        uint8_t* maskBits = image.maskRows.data() + maskStride * static_cast<size_t>(y);
        const uint64_t storedRow = static_cast<uint64_t>(layout.height - 1 - SourceCoordinate(y, layout.height, image.height));
        const uint64_t row = layout.colorOffset + layout.colorStride * storedRow;
        const uint64_t maskRow = layout.maskOffset + layout.maskStride * storedRow;
        for (int x = 0; x < image.width; ++x) {
            const uint64_t sx = static_cast<uint64_t>(SourceCoordinate(x, layout.width, image.width));
            Rgb color;
            uint8_t alpha = 0;
            switch (layout.bitCount) {
            case 1: color = table[read(row + sx / 8) >> (7 - sx % 8) & 1]; break;
            case 4: color = table[sx % 2 ? read(row + sx / 2) & 0x0F : read(row + sx / 2) >> 4]; break;
            case 8: color = table[read(row + sx)]; break;
            case 16: color = Rgb555(static_cast<uint16_t>(read(row + 2 * sx) | read(row + 2 * sx + 1) << 8)); break;
            case 24: color = {read(row + 3 * sx + 2), read(row + 3 * sx + 1), read(row + 3 * sx)}; break;
            default:
                color = {read(row + 4 * sx + 2), read(row + 4 * sx + 1), read(row + 4 * sx)};
                alpha = image.hasAlpha ? read(row + 4 * sx + 3) : 0;
                break;
            }
            uint8_t* pixel = pixels + 4 * x;
            pixel[0] = color.blue;
            pixel[1] = color.green;
            pixel[2] = color.red;
            pixel[3] = alpha;
            if (layout.hasMask && read(maskRow + sx / 8) >> (7 - sx % 8) & 1)
                maskBits[x / 8] |= static_cast<uint8_t>(0x80 >> x % 8); // the rows start clear
        }
    }
}

} // namespace

IconImage DibLayout::Sample(const ImageBlock& block, int width, int height) const
{
    IconImage image = IconImage::TrueColor(width, height);
    image.hasAlpha = HasAlpha(block);
    std::array<Rgb, 256> table{};
    for (uint64_t i = 0; i < tableEntries; ++i)
        table[i] = {block.U8(40 + 4 * i + 2), block.U8(40 + 4 * i + 1), block.U8(40 + 4 * i)};
    if (width != this->width) {
        SampleInto(image, *this, table, [&block](uint64_t at) { return block.U8(at); });
        return image;
    }
    // At its own width the loop reads every byte of each row's pixels and mask, one at a time:
    // each row is read in one piece instead, exactly those bytes, when its first byte is asked for.
    struct Row {
        uint64_t start = UINT64_MAX;
        std::vector<uint8_t> bytes;
    };
    Row color, mask;
    color.bytes.resize(static_cast<size_t>((static_cast<uint64_t>(this->width) * bitCount + 7) / 8));
    mask.bytes.resize(static_cast<size_t>((static_cast<uint64_t>(this->width) + 7) / 8));
    auto inRow = [&block](Row& row, uint64_t offset, uint64_t stride, uint64_t at) {
        if (at < row.start || at - row.start >= row.bytes.size()) {
            row.start = offset + (at - offset) / stride * stride;
            block.Read(row.start, row.bytes.size(), row.bytes.data());
        }
        return row.bytes[static_cast<size_t>(at - row.start)];
    };
    SampleInto(image, *this, table, [&](uint64_t at) {
        return at < maskOffset ? inRow(color, colorOffset, colorStride, at) : inRow(mask, maskOffset, maskStride, at);
    });
    return image;
}

} // namespace brisvane
