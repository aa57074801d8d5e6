#include "PngDecoder.h"

#include "PlainPng.h"

#include <csetjmp>
#include <cstring>
#include <png.h>
#include <utility>

namespace brisvane {
namespace {

// tEXt, zTXt, iTXt, iCCP, sPLT and eXIf, each a type and its terminating zero.
constexpr png_byte WholeChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";
constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct ReadCursor {
    ByteView bytes;
    size_t at = 0;
    const PngByteReader* reader = nullptr; // reads from `at` up to `size` instead of `bytes`
    uint64_t size = 0;
};

// libpng reports errors by longjmp back to the setjmp of the step that is running; nothing is
// printed, and no C++ object lives between a setjmp and its longjmp.
[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadFromView(png_structp png, png_bytep out, size_t length)
{
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (cursor->reader) {
        if (length > cursor->size - cursor->at || !(*cursor->reader)(cursor->at, length, out))
            png_error(png, "PNG cut short");
        cursor->at += length;
        return;
    }
    if (!cursor->bytes.Has(cursor->at, length))
        png_error(png, "PNG cut short");
    std::memcpy(out, cursor->bytes.data() + cursor->at, length);
    cursor->at += length;
}

// The header, with the transforms that give RGBA of the stored samples at 8 or 16 bits: no
// gamma, sRGB, cHRM or iCCP handling is asked for, so none is done.
bool ReadHeader(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > MaxPngSide || height > MaxPngSide)
        return false;
    png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_gray_to_rgb(png);
    png_set_filler(png, png_get_bit_depth(png, info) == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int depth = png_get_bit_depth(png, info);
    return png_get_channels(png, info) == 4 && (depth == 8 || depth == 16) &&
           png_get_rowbytes(png, info) == size_t{width} * 4 * (depth / 8);
}

bool ReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

bool ReadOneRow(png_structp png, png_bytep row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_row(png, row, nullptr);
    return true;
}

// 16-bit samples are big-endian; each becomes the nearest 8-bit value.
void NarrowSamples(const uint8_t* wide, uint8_t* out, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = static_cast<uint32_t>(wide[2 * i]) << 8 | wide[2 * i + 1];
        out[i] = static_cast<uint8_t>((v * 255 + 32767) / 65535);
    }
}

// One read of one PNG: libpng's structs, freed on every path.
class PngRead {
public:
    explicit PngRead(ByteView bytes) : PngRead(ReadCursor{bytes, 0}) {}
    explicit PngRead(ReadCursor cursor) : cursor_(cursor)
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (!png_ || !info_)
            return;
        png_set_read_fn(png_, &cursor_, ReadFromView);
        png_set_user_limits(png_, MaxPngSide, MaxPngSide);
        // libpng allocates these chunks whole, at their declared length, before reading them: a
        // text chunk declaring 2 GiB in a file of a few hundred bytes would take that much. None
        // changes the samples, so they are skipped unread.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, WholeChunks, sizeof WholeChunks / 5);
        png_set_benign_errors(png_, 1); // a faulty ancillary chunk is a warning, as it is everywhere else
        ok_ = ReadHeader(png_, info_);
    }
    ~PngRead() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;

    bool ok() const { return ok_; }
    int Width() const { return static_cast<int>(png_get_image_width(png_, info_)); }
    int Height() const { return static_cast<int>(png_get_image_height(png_, info_)); }
    int Depth() const { return png_get_bit_depth(png_, info_); }
    bool Interlaced() const { return png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE; }
    bool ReadRow(uint8_t* row) { return ReadOneRow(png_, row); }
    bool ReadImage(std::vector<uint8_t>& rgba, size_t rowBytes)
    {
        std::vector<png_bytep> rows(static_cast<size_t>(Height()));
        for (size_t y = 0; y < rows.size(); ++y)
            rows[y] = rgba.data() + rowBytes * y;
        return ReadRows(png_, rows.data());
    }

private:
    ReadCursor cursor_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    bool ok_ = false;
};

} // namespace

bool IsPng(ByteView bytes)
{
    return bytes.size() >= sizeof Signature && std::memcmp(bytes.data(), Signature, sizeof Signature) == 0;
}

std::optional<PngSize> ReadPngSize(ByteView bytes)
{
    PngRead read(bytes);
    if (!read.ok())
        return std::nullopt;
    return PngSize{read.Width(), read.Height()};
}

std::optional<PngSize> ReadPngSize(uint64_t size, const PngByteReader& reader)
{
    PngRead read(ReadCursor{ByteView(), 0, &reader, size});
    if (!read.ok())
        return std::nullopt;
    return PngSize{read.Width(), read.Height()};
}

std::optional<RgbaImage> DecodePngRgba(ByteView bytes)
{
    RgbaImage plain;
    size_t filled = 0;
    if (ReadPlainPng(
            bytes, [&](int width, int height) { plain = RgbaImage::Transparent(width, height); },
            [&](const uint8_t* rgba) {
                const size_t rowBytes = static_cast<size_t>(plain.width) * 4;
                std::memcpy(plain.rgba.data() + filled, rgba, rowBytes);
                filled += rowBytes;
            }))
        return plain;
    PngRead read(bytes);
    if (!read.ok())
        return std::nullopt;
    RgbaImage image = RgbaImage::Transparent(read.Width(), read.Height());
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    if (read.Depth() == 8) {
        if (!read.ReadImage(image.rgba, rowBytes))
            return std::nullopt;
        return image;
    }
    std::vector<uint8_t> wide(image.rgba.size() * 2);
    if (!read.ReadImage(wide, rowBytes * 2))
        return std::nullopt;
    NarrowSamples(wide.data(), image.rgba.data(), image.rgba.size());
    return image;
}

namespace {

// Row by row, so only a row of the picture is held; libpng hands out the rows of an interlaced
// picture only once its last pass is read.
bool HandRows(PngRead& read, const PngRowsBegin& begin, const PngRow& row)
{
    if (!read.ok())
        return false;
    const int width = read.Width(), height = read.Height();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t storedRowBytes = rowBytes * static_cast<size_t>(read.Depth() / 8);
    begin(width, height);
    // 16-bit rows are handed on narrowed to 8 bits.
    std::vector<uint8_t> narrow(storedRowBytes == rowBytes ? 0 : rowBytes);
    auto handOn = [&](const uint8_t* samples) {
        if (!narrow.empty()) {
            NarrowSamples(samples, narrow.data(), rowBytes);
            samples = narrow.data();
        }
        row(samples);
    };
    if (read.Interlaced()) {
        std::vector<uint8_t> whole(storedRowBytes * static_cast<size_t>(height));
        if (!read.ReadImage(whole, storedRowBytes))
            return false;
        for (int y = 0; y < height; ++y)
            handOn(whole.data() + storedRowBytes * static_cast<size_t>(y));
        return true;
    }
    std::vector<uint8_t> samples(storedRowBytes);
    for (int y = 0; y < height; ++y) {
        if (!read.ReadRow(samples.data()))
            return false;
        handOn(samples.data());
    }
    return true;
}

} // namespace

bool DecodePngRows(uint64_t size, const PngByteReader& reader, const PngRowsBegin& begin, const PngRow& row)
{
    if (ReadPlainPng(size, reader, begin, row))
        return true;
    PngRead read(ReadCursor{ByteView(), 0, &reader, size});
    return HandRows(read, begin, row);
}

bool DecodePngRows(ByteView bytes, const PngRowsBegin& begin, const PngRow& row)
{
    return ReadPlainPng(bytes, begin, row) || DecodePngRowsWithLibpng(bytes, begin, row);
}

bool DecodePngRowsWithLibpng(ByteView bytes, const PngRowsBegin& begin, const PngRow& row)
{
    PngRead read(bytes);
    return HandRows(read, begin, row);
}

std::optional<PngPixels> DecodePng(ByteView bytes)
{
    auto image = DecodePngRgba(bytes);
    if (!image)
        return std::nullopt;
    PngPixels pixels{image->width, image->height, std::move(image->rgba)};
    for (size_t at = 0; at < pixels.bgra.size(); at += 4)
        std::swap(pixels.bgra[at], pixels.bgra[at + 2]);
    return pixels;
}

} // namespace brisvane
