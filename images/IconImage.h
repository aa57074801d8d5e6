#pragma once
// One icon picture: size, colour depth, a colour table for depths of 8 or less, the colour rows
// and the one-bit mask rows (a set bit lets the background show through).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brisvane {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// A 16-bit bitmap pixel (5 bits each of red, green, blue, from the top; the top bit unused) in
// 8-bit channels: each 5-bit value repeats its top bits below, so 31 widens to 255.
inline Rgb Rgb555(uint16_t word)
{
    auto widen = [](unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); };
    return {widen(word >> 10 & 31u), widen(word >> 5 & 31u), widen(word & 31u)};
}

struct IconImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;        // 1, 4, 8 (through colorTable), 16 (5-5-5), 24 or 32 (B, G, R, A)
    std::vector<Rgb> colorTable;  // for depths of 8 or less
    std::vector<uint8_t> colorRows; // top row first, each ColorStride() bytes
    std::vector<uint8_t> maskRows;  // top row first, each MaskStride() bytes, most significant bit first
    bool hasAlpha = false;          // 32-bit pixels whose fourth byte is an alpha channel

    // An image of the given size in 32 bits, all pixels black and opaque.
    static IconImage TrueColor(int width, int height);

    static int64_t StrideFor(int64_t width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }
    int64_t ColorStride() const { return StrideFor(width, bitsPerPixel); }
    int64_t MaskStride() const { return StrideFor(width, 1); }
    bool HasColorPixels() const;

    Rgb PixelColor(int x, int y) const;
    uint8_t Alpha(int x, int y) const; // 32-bit images only
    bool MaskBit(int x, int y) const;

    void SetPixel(int x, int y, Rgb color, uint8_t alpha = 0); // 32-bit images only
    void SetMaskBit(int x, int y, bool set);
};

inline Rgb IconImage::PixelColor(int x, int y) const
{
    const uint8_t* row = colorRows.data() + ColorStride() * y;
    auto fromTable = [this](unsigned index) { return index < colorTable.size() ? colorTable[index] : Rgb{}; };
    switch (bitsPerPixel) {
    case 1:
        return fromTable(row[x / 8] >> (7 - x % 8) & 1);
    case 4:
        return fromTable(x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
    case 8:
        return fromTable(row[x]);
    case 16:
        return Rgb555(static_cast<uint16_t>(row[2 * x] | row[2 * x + 1] << 8));
    case 24:
        return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    default:
        return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
    }
}

inline uint8_t IconImage::Alpha(int x, int y) const
{
    return colorRows[ColorStride() * y + 4 * x + 3];
}

inline bool IconImage::MaskBit(int x, int y) const
{
    return maskRows[MaskStride() * y + x / 8] >> (7 - x % 8) & 1;
}

inline void IconImage::SetPixel(int x, int y, Rgb color, uint8_t alpha)
{
    uint8_t* pixel = colorRows.data() + ColorStride() * y + 4 * x;
    pixel[0] = color.blue;
    pixel[1] = color.green;
    pixel[2] = color.red;
    pixel[3] = alpha;
}

inline void IconImage::SetMaskBit(int x, int y, bool set)
{
    uint8_t& byte = maskRows[MaskStride() * y + x / 8];
    const uint8_t bit = static_cast<uint8_t>(0x80 >> x % 8);
    byte = set ? byte | bit : byte & ~bit;
}

} // namespace brisvane
