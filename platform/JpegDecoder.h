#pragma once
// JPEG pictures through libjpeg.
#include <QImage>
#include <cstddef>
#include <cstdint>

namespace brisvane::platform {

// The picture, or a null image when the bytes are not a JPEG libjpeg can decode or the picture
// is larger than MaxJpegSide on a side.
QImage DecodeJpeg(const uint8_t* data, size_t size);

constexpr int MaxJpegSide = 4096;

} // namespace brisvane::platform
