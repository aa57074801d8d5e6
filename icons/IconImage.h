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

} // namespace brisvane
