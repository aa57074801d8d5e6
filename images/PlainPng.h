#pragma once
// 8-bit RGBA and grey + alpha PNGs that are not interlaced, the shapes of nearly every large icon
// image, inflated with libdeflate and unfiltered here; libpng reads every other PNG.
#include "PngDecoder.h"

namespace brisvane {

// When the PNG is of that shape, its signature and every chunk up to the end of its image data
// whole with the right CRC, no critical chunk but IHDR and IDAT there, and its image data one
// zlib stream filling the picture exactly: hands on its rows as DecodePngRows does and returns
// true. Otherwise returns false having called neither `begin` nor `row`, and libpng decides,
// with its own errors and leniencies; a PNG read here is one libpng reads to the same pixels.
bool ReadPlainPng(uint64_t size, const PngByteReader& read, const PngRowsBegin& begin, const PngRow& row);
bool ReadPlainPng(ByteView bytes, const PngRowsBegin& begin, const PngRow& row);

} // namespace brisvane
