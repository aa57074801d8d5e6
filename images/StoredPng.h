#pragma once
// Whether a PNG found in a file may be written out as it is.
#include "support/ByteView.h"

namespace brisvane {

// True when `png` starts with the signature and IHDR and every chunk up to IEND is whole with its
// CRC right. Its image data is not inflated to see whether it decodes. Its colour
// type, depth, interlacing and ancillary chunks are the author's and are not asked about; bytes
// after IEND are not looked at.
bool PngWritableAsStored(ByteView png);

} // namespace brisvane
