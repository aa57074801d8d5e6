/*
 * Checks, measures and decodes PNG data through libpng's simplified API. PngReader reads the
 * header from memory when constructed and accepts only images whose sides are both from 1 to
 * MaxPngSide. ReadPngSize stops after that header. DecodePng goes on to request BGRA output and
 * finish the read into a buffer sized by PNG_IMAGE_SIZE. On every path, the reader's destructor
 * frees libpng's state.
 */
#include "PngDecoder.h"

#include <cstring>
#include <png.h>

namespace brisvane {
namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng's simplified reader; it reports failures in the image struct, never by longjmp to us.
class PngReader {
public:
    explicit PngReader(ByteView bytes)
    {
        // libpng requires the struct to be zeroed and its version set before begin_read.
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
        ok_ = png_image_begin_read_from_memory(&image_, bytes.data(), bytes.size()) != 0 &&
              image_.width > 0 && image_.height > 0 && image_.width <= MaxPngSide &&
              image_.height <= MaxPngSide;
    }
    ~PngReader() { png_image_free(&image_); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ok() const { return ok_; }
    png_image& image() { return image_; }

private:
    png_image image_;
    bool ok_ = false;
};

} // namespace

bool IsPng(ByteView bytes)
{
    // Compares only the 8-byte signature; no chunk is read.
    return bytes.size() >= sizeof Signature && std::memcmp(bytes.data(), Signature, sizeof Signature) == 0;
}

std::optional<PngSize> ReadPngSize(ByteView bytes)
{
    PngReader reader(bytes);
    if (!reader.ok())
        return std::nullopt;
    return PngSize{static_cast<int>(reader.image().width), static_cast<int>(reader.image().height)};
}

std::optional<PngPixels> DecodePng(ByteView bytes)
{
    PngReader reader(bytes);
    if (!reader.ok())
        return std::nullopt;
    png_image& image = reader.image();
    // Setting the format between begin and finish makes libpng convert any colour type to 8-bit
    // BGRA, 4 bytes a pixel: 16 x 16 needs 1024 bytes.
    image.format = PNG_FORMAT_BGRA;
    PngPixels pixels;
    pixels.width = static_cast<int>(image.width);
    pixels.height = static_cast<int>(image.height);
    pixels.bgra.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means tightly packed rows, top first; bad image data after a good header fails
    // here and yields nothing.
    if (!png_image_finish_read(&image, nullptr, pixels.bgra.data(), 0, nullptr))
        return std::nullopt;
    return pixels;
}

} // namespace brisvane
