#include "PngWriter.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>
#include <zlib.h>

#include "support/Errors.h"

namespace brisvane {
namespace {

// Level 2 with no row filter: on shell32.dll's 57 re-encoded 256 x 256 pictures this writes 25 %
// more than libpng's default (level 6, best filter per row) in a fifth of the time. Icons are
// flat colours and transparent borders, which deflate's matches take better unfiltered.
constexpr int DeflateLevel = 2;

// libpng reports errors by longjmp back to the setjmp of WriteImage, where no C++ object lives.
[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void Append(png_structp png, png_bytep data, size_t length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool grown = true;
    try {
        bytes->insert(bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown)
        png_error(png, "out of memory");
}

void Flush(png_structp) {}

// One write of one PNG into `bytes`: libpng's structs, freed on every path.
class PngWrite {
public:
    explicit PngWrite(std::vector<uint8_t>& bytes)
    {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (png_)
            png_set_write_fn(png_, &bytes, Append, Flush);
    }
    ~PngWrite() { png_destroy_write_struct(&png_, &info_); }
    PngWrite(const PngWrite&) = delete;
    PngWrite& operator=(const PngWrite&) = delete;

    bool ok() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// The chunks libpng's simplified writer gave: IHDR, sRGB (perceptual), IDAT, IEND.
bool WriteImage(png_structp png, png_infop info, const RgbaImage& image, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, DeflateLevel);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::vector<uint8_t> EncodePng(const RgbaImage& image)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        throw EOutOfMemory(); // what the simplified writer reported for such an image
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(image.Pixel(0, static_cast<int>(y))); // libpng copies each row before filtering
    std::vector<uint8_t> bytes;
    bytes.reserve(image.rgba.size() / 8 + 1024);
    PngWrite write(bytes);
    if (!write.ok() || !WriteImage(write.png(), write.info(), image, rows.data()))
        throw EOutOfMemory();
    return bytes;
}

} // namespace brisvane
