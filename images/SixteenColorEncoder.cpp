#include "SixteenColorEncoder.h"

#include "ColorCache.h"
#include "FixedColorTable.h"
#include "support/Errors.h"
#include "support/LittleEndian.h"

namespace brisvane {

std::vector<uint8_t> EncodeIconImage(const IconImage& image)
{
    if (!image.HasColorPixels())
        throw EInvalidGraphic::Bitmap();

    const uint32_t w = static_cast<uint32_t>(image.width);
    const uint32_t h = static_cast<uint32_t>(image.height);
    const size_t colorRow = (4 * size_t{w} + 31) / 32 * 4;
    const size_t maskRow = (size_t{w} + 31) / 32 * 4;
    const size_t colorBytes = h * colorRow;
    const size_t maskBytes = h * maskRow;
    const size_t imageSize = 104 + colorBytes + maskBytes;

    std::vector<uint8_t> out(22 + imageSize, 0);
    // Header and the single directory entry. Bytes 8 to 13 are what the program has always
    // written: colour word 4 (planes x bits), then planes 0 and bit count 0.
    Put16(out, 2, 1);
    Put16(out, 4, 1);
    out[6] = static_cast<uint8_t>(w);
    out[7] = static_cast<uint8_t>(h);
    Put16(out, 8, 4);
    Put32(out, 14, static_cast<uint32_t>(imageSize));
    Put32(out, 18, 22);
    // Bitmap header: height counts colour and mask rows; image size counts colour rows only.
    Put32(out, 22, 40);
    Put32(out, 26, w);
    Put32(out, 30, 2 * h);
    Put16(out, 34, 1);
    Put16(out, 36, 4);
    Put32(out, 42, static_cast<uint32_t>(colorBytes));
    for (size_t i = 0; i < FixedColorTable.size(); ++i) {
        out[62 + 4 * i] = FixedColorTable[i].blue;
        out[63 + 4 * i] = FixedColorTable[i].green;
        out[64 + 4 * i] = FixedColorTable[i].red;
    }

    ColorCache<NearestFixedColor> mapper;
    uint8_t* colors = out.data() + 126;
    for (uint32_t row = 0; row < h; ++row) {
        const int y = static_cast<int>(h - 1 - row); // bottom row first
        uint8_t* line = colors + row * colorRow;
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t index = mapper.IndexOf(image.PixelColor(static_cast<int>(x), y));
            line[x / 2] |= x % 2 ? index : static_cast<uint8_t>(index << 4);
        }
    }

    // The mask goes out bit for bit; rows the image lacks stay clear (opaque).
    uint8_t* mask = colors + colorBytes;
    const size_t sourceStride = static_cast<size_t>(image.MaskStride());
    const size_t usedBytes = (w + 7) / 8;
    const uint8_t lastByteBits = static_cast<uint8_t>(w % 8 ? 0xFF << (8 - w % 8) : 0xFF);
    for (uint32_t row = 0; row < h; ++row) {
        const size_t y = h - 1 - row;
        if ((y + 1) * sourceStride > image.maskRows.size())
            continue;
        const uint8_t* source = image.maskRows.data() + y * sourceStride;
        uint8_t* line = mask + row * maskRow;
        for (size_t i = 0; i < usedBytes; ++i)
            line[i] = source[i];
        line[usedBytes - 1] &= lastByteBits; // padding bits are always 0
    }
    return out;
}

} // namespace brisvane
