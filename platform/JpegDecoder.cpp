#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <jpeglib.h>

namespace brisvane::platform {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return. We jump back to
// DecodeJpeg; everything the jump passes over lives in Decoding, owned from outside the jump.
struct Decoding {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failed{};
    bool created = false;
    QImage picture;

    ~Decoding()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

[[noreturn]] void JumpOut(j_common_ptr info)
{
    std::longjmp(static_cast<Decoding*>(info->client_data)->failed, 1);
}

void Quiet(j_common_ptr) {}

void Decode(Decoding& d, const uint8_t* data, size_t size)
{
    jpeg_create_decompress(&d.info);
    d.created = true;
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.info, TRUE);
    if (d.info.image_width > MaxJpegSide || d.info.image_height > MaxJpegSide)
        return;
    d.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.info);
    if (d.info.output_components != 3)
        return;
    d.picture = QImage(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height),
                       QImage::Format_RGB888);
    if (d.picture.isNull())
        return;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = d.picture.scanLine(static_cast<int>(d.info.output_scanline));
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
}

} // namespace

QImage DecodeJpeg(const uint8_t* data, size_t size)
{
    if (!data || size == 0)
        return {};
    const auto d = std::make_unique<Decoding>();
    d->info.err = jpeg_std_error(&d->errors);
    d->errors.error_exit = JumpOut;
    d->errors.output_message = Quiet;
    d->info.client_data = d.get();
    if (setjmp(d->failed) != 0)
        return {};
    Decode(*d, data, size);
    // A truncated file decodes with grey below the cut (libjpeg warns and goes on); for a
    // decoration that is as good as the whole picture.
    return std::move(d->picture);
}

} // namespace brisvane::platform
