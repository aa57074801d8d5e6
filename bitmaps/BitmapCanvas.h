#pragma once
// The bitmap canvas: 32 x 32 pixels of 8 bits indexing the fixed colour table. It is never
// resized and never given another table; conversions draw into it and save it whole.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ByteView.h"

namespace brisvane {

class BitmapCanvas {
public:
    static constexpr int Width = 32;
    static constexpr int Height = 32;

    // Starts as the placeholder picture.
    BitmapCanvas();

    uint8_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y * Width + x)]; }
    void SetPixel(int x, int y, uint8_t index) { pixels_[static_cast<size_t>(y * Width + x)] = index; }
    void Fill(uint8_t index) { pixels_.fill(index); }

    // Takes the pixels of a bitmap stream in the program's own 2102-byte format.
    // Throws EReadError for a stream of another shape.
    void LoadFromStream(ByteView stream);

    // The 2102-byte file: headers, the table, the rows bottom first.
    std::vector<uint8_t> EncodeBitmapFile() const;
    // Written whole or not at all; throws EFCreateError or EWriteError.
    void SaveBitmapFile(const std::string& path) const;

private:
    std::array<uint8_t, Width * Height> pixels_{};
};

// The picture the canvas shows before the first conversion, as a stream in the file format:
// a red figure with a two-pixel grey shadow on white.
std::vector<uint8_t> PlaceholderBitmapStream();

} // namespace brisvane
