#pragma once
// PNG images inside executables and icon files, decoded with libpng.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "RgbaImage.h"
#include "support/ByteView.h"

namespace brisvane {

constexpr int MaxPngSide = 1024; // icons stop at 256; refuses decompression bombs before allocating

bool IsPng(ByteView bytes);

struct PngSize {
    int width = 0;
    int height = 0;
};

struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra; // top row first, 4 bytes a pixel, not premultiplied
};

// The size from the header, when libpng accepts it and it is within MaxPngSide.
std::optional<PngSize> ReadPngSize(ByteView bytes);
// Fills `out` with `length` bytes from `offset`; false when they are not there.
using PngByteReader = std::function<bool(uint64_t offset, size_t length, uint8_t* out)>;
// The same for a PNG of `size` bytes read as libpng asks: only the chunks before its image data.
std::optional<PngSize> ReadPngSize(uint64_t size, const PngByteReader& read);
std::optional<PngPixels> DecodePng(ByteView bytes);
// The rows in RGBA order, 8 bits a sample, top first, each handed to `row` as it is decoded, after
// `begin` has been told the size. An interlaced PNG is decoded whole first. False when the PNG
// does not decode; rows may have been handed on by then.
using PngRowsBegin = std::function<void(int width, int height)>;
using PngRow = std::function<void(const uint8_t* rgba)>;
bool DecodePngRows(uint64_t size, const PngByteReader& read, const PngRowsBegin& begin, const PngRow& row);
bool DecodePngRows(ByteView bytes, const PngRowsBegin& begin, const PngRow& row);
// The same through libpng alone, whatever the PNG's shape: what the faster path for 8-bit RGBA
// and grey + alpha (PlainPng.h) agrees with.
bool DecodePngRowsWithLibpng(ByteView bytes, const PngRowsBegin& begin, const PngRow& row);
// The same samples in RGBA order, 8-bit rows read straight into the result.
std::optional<RgbaImage> DecodePngRgba(ByteView bytes);

} // namespace brisvane
