#include "PngWriter.h"

#include <cstring>
#include <png.h>

#include "Errors.h"

namespace brisvane {

std::vector<uint8_t> EncodePng(const RgbaImage& image)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The simplified writer reports failures in the struct and frees its own state.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
        throw EOutOfMemory();
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr))
        throw EOutOfMemory();
    bytes.resize(size);
    return bytes;
}

} // namespace brisvane
