#pragma once
// Whether a PNG found in a file may be written out as it is.
#include <optional>

#include "support/ByteView.h"

namespace brisvane {

// True when `png` starts with the signature and IHDR and every chunk up to IEND is whole with its
// CRC right. Its image data is not inflated to see whether it decodes. Its colour
// type, depth, interlacing and ancillary chunks are the author's and are not asked about; bytes
// after IEND are not looked at.
bool PngWritableAsStored(ByteView png);

// The bits of a pixel as stored: IHDR's bit depth times its colour type's samples (a palette
// index is one), as icotool counts them in the names of the PNGs it extracts. Nothing for bytes
// that do not start a PNG (at least StoredPngHeadSize of them).
constexpr uint64_t StoredPngHeadSize = 26;
std::optional<int> StoredPngPixelBits(ByteView head);

} // namespace brisvane
