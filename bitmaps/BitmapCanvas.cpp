/*
 * Reads and writes the canvas as an uncompressed 8-bit bitmap file: a 14-byte file header, a
 * 40-byte info header, the 256-entry colour table, then 32 rows of 32 index bytes. EncodePixels is
 * the only writer, and both the canvas and PlaceholderBitmapStream use it. The constructor decodes
 * that placeholder stream through LoadFromStream, so whatever the writer produces must pass the
 * reader's checks. Pixels are held top row first and are flipped on the way in and on the way out.
 */
#include "BitmapCanvas.h"

#include <algorithm>

#include "BitmapColorTable.h"
#include "support/Errors.h"
#include "support/LittleEndian.h"
#include "support/WholeFileWriter.h"

namespace brisvane {
namespace {

constexpr uint32_t TableEntries = 256;
// The table takes four bytes per entry, so 14 + 40 + 4 * 256 = 1078. A row of 32 one-byte pixels
// is already a multiple of four bytes, so rows get no padding.
constexpr uint32_t PixelOffset = 14 + 40 + 4 * TableEntries; // 1078
constexpr uint32_t ImageSize = BitmapCanvas::Width * BitmapCanvas::Height;
constexpr uint32_t FileSize = PixelOffset + ImageSize; // 2102

using Pixels = std::array<uint8_t, BitmapCanvas::Width * BitmapCanvas::Height>; // top row first

std::vector<uint8_t> EncodePixels(const Pixels& pixels)
{
    constexpr int Width = BitmapCanvas::Width, Height = BitmapCanvas::Height;
    // The buffer starts zeroed, so every header field not set below stays 0, and so does each
    // table entry's fourth byte.
    std::vector<uint8_t> out(FileSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, FileSize);
    Put32(out, 10, PixelOffset);
    Put32(out, 14, 40);
    Put32(out, 18, Width);
    // The height is positive, which means the rows are stored bottom to top.
    Put32(out, 22, Height);
    Put16(out, 26, 1);
    Put16(out, 28, 8);
    Put32(out, 34, ImageSize);
    Put32(out, 46, TableEntries);
    for (size_t i = 0; i < TableEntries; ++i) {
        // Each table entry is stored blue, green, red.
        out[54 + 4 * i] = BitmapColorTable[i].blue;
        out[55 + 4 * i] = BitmapColorTable[i].green;
        out[56 + 4 * i] = BitmapColorTable[i].red;
    }
    for (int row = 0; row < Height; ++row) // bottom row first
        std::copy_n(pixels.begin() + (Height - 1 - row) * Width, Width, out.begin() + PixelOffset + row * Width);
    return out;
}

} // namespace

BitmapCanvas::BitmapCanvas()
{
    const std::vector<uint8_t> stream = PlaceholderBitmapStream();
    LoadFromStream(ByteView(stream.data(), stream.size()));
}

void BitmapCanvas::LoadFromStream(ByteView stream)
{
    // Only the size, signature, pixel offset, dimensions and bit depth are checked. The stream's
    // own table is never read; the canvas keeps the fixed one.
    if (stream.size() != FileSize || stream.U16(0) != 0x4D42 || stream.U32(10) != PixelOffset ||
        stream.U32(18) != Width || stream.U32(22) != Height || stream.U16(28) != 8)
        throw EReadError();
    // Stream row 0 is the bottom line, so it lands at y = 31.
    for (int row = 0; row < Height; ++row)
        for (int x = 0; x < Width; ++x)
            SetPixel(x, Height - 1 - row, stream.U8(PixelOffset + static_cast<uint64_t>(row * Width + x)));
}

std::vector<uint8_t> BitmapCanvas::EncodeBitmapFile() const
{
    return EncodePixels(pixels_);
}

void BitmapCanvas::SaveBitmapFile(const std::string& path) const
{
    WholeFileWriter file(path);
    const std::vector<uint8_t> bytes = EncodeBitmapFile();
    // The file is committed only after every byte has been handed to the writer.
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

std::vector<uint8_t> PlaceholderBitmapStream()
{
    constexpr uint8_t White = 255, Red = 249, Grey = 248;
    // A red figure, a head over a body, with its shadow two pixels to the right and below.
    auto disc = [](int x, int y, int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + r; };
    // disc allows a squared distance of up to r² + r, which rounds the edge outward: for r = 5 the
    // limit is 30, so the offset (5, 2) with 29 is inside. The figure is a head disc of radius 5
    // at (15, 9) over the upper half of a radius-10 disc at (15, 26), cut to x 7 to 23 and y 16 to
    // 26.
    auto figure = [&](int x, int y) {
        return disc(x, y, 15, 9, 5) || (x >= 7 && x <= 23 && y >= 16 && y <= 26 && disc(x, y, 15, 26, 10));
    };
    Pixels pixels;
    for (int y = 0; y < BitmapCanvas::Height; ++y)
        for (int x = 0; x < BitmapCanvas::Width; ++x) {
            // These are indices into BitmapColorTable. The figure wins over its shadow: a pixel is
            // grey only when it lies outside the figure but the figure covers the point 2 to its
            // left, 2 above, or both.
            uint8_t index = White;
            if (figure(x, y))
                index = Red;
            else if ((x >= 2 && figure(x - 2, y)) || (y >= 2 && figure(x, y - 2)) ||
                     (x >= 2 && y >= 2 && figure(x - 2, y - 2)))
                index = Grey;
            pixels[static_cast<size_t>(y * BitmapCanvas::Width + x)] = index;
        }
    return EncodePixels(pixels);
}

} // namespace brisvane
