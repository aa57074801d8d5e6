#include "IconFileWriter.h"

#include "support/Errors.h"
#include "support/LittleEndian.h"

namespace brisvane {
namespace {

constexpr size_t HeaderSize = 6;
constexpr size_t EntrySize = 16;
constexpr size_t BitmapHeaderSize = 40;

uint8_t SideByte(int side)
{
    return static_cast<uint8_t>(side >= MaxIconSide ? 0 : side);
}

} // namespace

std::array<uint8_t, 8> PictureEntry(int width, int height, uint16_t word1, uint16_t word2)
{
    return {SideByte(width),
            SideByte(height),
            0,
            0,
            static_cast<uint8_t>(word1),
            static_cast<uint8_t>(word1 >> 8),
            static_cast<uint8_t>(word2),
            static_cast<uint8_t>(word2 >> 8)};
}

std::vector<uint8_t> EncodeBitmapBlock(const RgbaImage& image)
{
    if (image.width <= 0 || image.height <= 0 || image.width > MaxIconSide || image.height > MaxIconSide)
        throw EInvalidGraphic::Bitmap();
    const size_t width = static_cast<size_t>(image.width), height = static_cast<size_t>(image.height);
    const size_t colorRow = 4 * width;
    const size_t maskRow = (width + 31) / 32 * 4;
    std::vector<uint8_t> out(BitmapHeaderSize + (colorRow + maskRow) * height, 0);
    Put32(out, 0, BitmapHeaderSize);
    Put32(out, 4, static_cast<uint32_t>(width));
    Put32(out, 8, static_cast<uint32_t>(2 * height));
    Put16(out, 12, 1);  // planes
    Put16(out, 14, 32); // bits a pixel; compression 0 is BI_RGB
    Put32(out, 20, static_cast<uint32_t>(colorRow * height));
    uint8_t* colors = out.data() + BitmapHeaderSize;
    uint8_t* masks = colors + colorRow * height;
    for (size_t row = 0; row < height; ++row) {
        const uint8_t* from = image.Pixel(0, image.height - 1 - static_cast<int>(row));
        uint8_t* to = colors + colorRow * row;
        uint8_t* mask = masks + maskRow * row;
        for (size_t x = 0; x < width; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
            if (from[3] == 0)
                mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return out;
}

std::vector<uint8_t> AssembleIconDirectoryFile(DirectoryFileType type, const std::vector<IconFileImage>& images)
{
    if (images.empty() || images.size() > MaxIconFileImages)
        throw EInvalidGraphic::Icon();
    size_t total = HeaderSize + EntrySize * images.size();
    for (const IconFileImage& image : images)
        total += image.block.size();
    if (total > UINT32_MAX)
        throw EOutOfMemory();
    std::vector<uint8_t> out(HeaderSize + EntrySize * images.size(), 0);
    out.reserve(total);
    Put16(out, 2, static_cast<uint16_t>(type));
    Put16(out, 4, static_cast<uint32_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const size_t entry = HeaderSize + EntrySize * i;
        std::copy(images[i].entry.begin(), images[i].entry.end(), out.begin() + static_cast<std::ptrdiff_t>(entry));
        Put32(out, entry + 8, static_cast<uint32_t>(images[i].block.size()));
        Put32(out, entry + 12, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), images[i].block.begin(), images[i].block.end());
    }
    return out;
}

} // namespace brisvane
