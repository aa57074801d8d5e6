#pragma once
// Encodes one image as a single-image, 16-colour icon file.
#include <cstdint>
#include <vector>

#include "IconImage.h"

namespace brisvane {

// The complete file bytes, built in memory. Throws EInvalidGraphic "Bitmap image is not valid"
// for an image without colour pixels.
std::vector<uint8_t> EncodeIconImage(const IconImage& image);

} // namespace brisvane
