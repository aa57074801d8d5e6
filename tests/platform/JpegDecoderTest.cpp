// Decoding JPEG pictures with libjpeg: the pixels of a good file, and a clean null picture for
// bytes that are not one.
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <vector>

#include "platform/JpegDecoder.h"

namespace brisvane::platform {
namespace {

// A baseline JPEG of the given size from a colour function, at the best quality.
std::vector<uint8_t> EncodeJpeg(int width, int height, QRgb (*colour)(int x, int y))
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard error manager is used, which ends the process on a libjpeg error rather than
    // returning.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets size when compression finishes. The bytes are
    // copied and the buffer is freed at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space has to be set before this call.
    jpeg_set_defaults(&info);
    // Best quality keeps decoded colours near the source. TRUE limits the quantisation tables to
    // baseline values.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One RGB row is reused for every scanline.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = colour(x, y);
            row[3 * x] = static_cast<uint8_t>(qRed(c));
            row[3 * x + 1] = static_cast<uint8_t>(qGreen(c));
            row[3 * x + 2] = static_cast<uint8_t>(qBlue(c));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

QRgb Halves(int x, int)
{
    // The left 8 columns are reddish and the rest bluish, so a 16-wide picture splits into halves.
    return x < 8 ? qRgb(200, 40, 40) : qRgb(40, 40, 200);
}

// Busy enough that the scan, not the tables, makes up most of the file.
QRgb Noise(int x, int y)
{
    return qRgb((x * 37 + y * 91) % 256, (x * x + y * 13) % 256, (x * y * 7) % 256);
}

TEST(JpegDecoder, DecodesSizeAndColours)
{
    const std::vector<uint8_t> jpeg = EncodeJpeg(16, 8, Halves);
    const QImage picture = DecodeJpeg(jpeg.data(), jpeg.size());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(16, 8));
    // JPEG is lossy, so each channel may differ by up to 23.
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
               std::abs(qBlue(a) - qBlue(b)) < 24;
    };
    // Columns 2 and 13 lie away from the edge at column 8, where compression blurs the two colours
    // together.
    EXPECT_TRUE(near(picture.pixel(2, 4), qRgb(200, 40, 40)));
    EXPECT_TRUE(near(picture.pixel(13, 4), qRgb(40, 40, 200)));
}

TEST(JpegDecoder, BytesThatAreNoJpegGiveANullPicture)
{
    const std::vector<uint8_t> good = EncodeJpeg(16, 8, Halves);
    const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 20);
    // A buffer of the same length filled with one repeated byte.
    std::vector<uint8_t> garbage(good.size(), 0x5A);
    std::vector<uint8_t> badMarker = good;
    badMarker[1] = 0x00; // SOI broken
    // A valid file that is only refused for its width, which is past MaxJpegSide.
    const std::vector<uint8_t> wide = EncodeJpeg(MaxJpegSide + 8, 1, Halves);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"empty", {}}, {"header only", headerOnly}, {"garbage", garbage},
                 {"broken start marker", badMarker}, {"too wide", wide}};
    for (const Case& c : cases)
        EXPECT_TRUE(DecodeJpeg(c.bytes.data(), c.bytes.size()).isNull()) << c.what;
}

TEST(JpegDecoder, ACutFileStillGivesItsFullSize)
{
    const std::vector<uint8_t> good = EncodeJpeg(64, 64, Noise);
    // Half of a busy picture cuts into the scan itself. The decoder still returns a picture, at
    // the size given in the header.
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    const QImage picture = DecodeJpeg(cut.data(), cut.size());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(64, 64));
}

} // namespace
} // namespace brisvane::platform
