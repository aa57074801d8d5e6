/*
 * Builds icon and cursor files in memory: entry heads, 32-bit bitmap blocks whose AND mask comes
 * from alpha, and whole files assembled from image blocks. IconDirectoryFile holds the bytes. Its
 * constructor writes the header and zeroed entry slots, AddBlock appends a block and returns its
 * offset, and SetEntry fills a slot afterwards, so entries can be filled in any order once their
 * block's offset is known. AssembleIconDirectoryFile drives it, adding the PNG blocks before the
 * bitmap blocks.
 */
#include "IconFileWriter.h"

#include <algorithm>

#include "PngDecoder.h"
#include "support/Errors.h"
#include "support/LittleEndian.h"

namespace brisvane {
namespace {

constexpr size_t BitmapHeaderSize = 40;

uint8_t SideByte(int side)
{
    // Sides of MaxIconSide and above are written as 0, which stands for 256.
    return static_cast<uint8_t>(side >= MaxIconSide ? 0 : side);
}

} // namespace

std::array<uint8_t, 8> PictureEntry(int width, int height, uint16_t word1, uint16_t word2)
{
    // Colour count and reserved bytes are 0; the two words follow in little-endian order.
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
    // Mask rows are padded to 32 bits: width 48 gives (48 + 31) / 32 * 4 = 8 bytes.
    const size_t maskRow = (width + 31) / 32 * 4;
    // Zero-filled, so header fields not written below, and every mask bit, start as 0.
    std::vector<uint8_t> out(BitmapHeaderSize + (colorRow + maskRow) * height, 0);
    Put32(out, 0, BitmapHeaderSize);
    Put32(out, 4, static_cast<uint32_t>(width));
    // The height is doubled because the header spans the colour rows and the mask rows.
    Put32(out, 8, static_cast<uint32_t>(2 * height));
    Put16(out, 12, 1);  // planes
    Put16(out, 14, 32); // bits a pixel; compression 0 is BI_RGB
    // The image size field counts the colour rows' bytes only.
    Put32(out, 20, static_cast<uint32_t>(colorRow * height));
    uint8_t* colors = out.data() + BitmapHeaderSize;
    uint8_t* masks = colors + colorRow * height;
    for (size_t row = 0; row < height; ++row) {
        // Rows are written bottom up: output row 0 takes the image's last row.
        const uint8_t* from = image.Pixel(0, image.height - 1 - static_cast<int>(row));
        uint8_t* to = colors + colorRow * row;
        uint8_t* mask = masks + maskRow * row;
        for (size_t x = 0; x < width; ++x, from += 4, to += 4) {
            // The RGBA input is written as BGRA.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
            // Only fully transparent pixels set a mask bit; pixel 0 lands in the top bit of its
            // row's first byte.
            if (from[3] == 0)
                mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return out;
}

IconDirectoryFile::IconDirectoryFile(DirectoryFileType type, size_t count, uint64_t total)
    : bytes_(IconDirectoryHeader::Size + IconFileEntry::Size * count, 0)
{
    // The whole size is reserved so that appending blocks does not reallocate.
    bytes_.reserve(static_cast<size_t>(total));
    Put16(bytes_, IconDirectoryHeader::Type, static_cast<uint16_t>(type));
    Put16(bytes_, IconDirectoryHeader::Count, static_cast<uint32_t>(count));
}

uint32_t IconDirectoryFile::AddBlock(const std::vector<uint8_t>& block)
{
    // The block's offset is the file's size before it is appended.
    const auto offset = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), block.begin(), block.end());
    return offset;
}

void IconDirectoryFile::PadToFirstOffset()
{
    // Pads until bits 1 and 2 of the size are both set: a size of 22 (6 + 16) needs nothing, while
    // 40 gets 6 zeros to reach 46.
    while ((bytes_.size() & FirstOffsetBits) != FirstOffsetBits)
        bytes_.push_back(0);
}

void IconDirectoryFile::SetEntry(size_t index, const std::array<uint8_t, 8>& head, uint32_t size, uint32_t offset)
{
    const size_t entry = IconDirectoryHeader::Size + IconFileEntry::Size * index;
    // Index must be below the constructor's count, whose slots already exist.
    std::copy(head.begin(), head.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(entry));
    Put32(bytes_, entry + IconFileEntry::BytesInRes, size);
    Put32(bytes_, entry + IconFileEntry::ImageOffset, offset);
}

std::vector<uint8_t> AssembleIconDirectoryFile(DirectoryFileType type, const std::vector<IconFileImage>& images)
{
    // An empty list, or more than MaxIconFileImages images, is refused before anything is built.
    if (images.empty() || images.size() > MaxIconFileImages)
        throw EInvalidGraphic::Icon();
    uint64_t total = IconDirectoryHeader::Size + IconFileEntry::Size * images.size();
    for (const IconFileImage& image : images)
        total += image.block.size();
    // Sizes and offsets are 32-bit fields, so a larger file is refused.
    if (total > UINT32_MAX)
        throw EOutOfMemory();
    IconDirectoryFile file(type, images.size(), total + FirstOffsetPadding);
    // The PNG blocks first: gdk-pixbuf 2.42 draws noise for a bitmap image whose data a PNG
    // image's data follows (icotool's and ImageMagick's files of that layout alike).
    for (const bool png : {true, false})
        for (size_t i = 0; i < images.size(); ++i) {
            // Two passes: the first adds the PNG blocks and the second the bitmaps, each in entry
            // order, while SetEntry keeps every entry at its own index.
            if (IsPng(ByteView(images[i].block)) != png)
                continue;
            // Padding only before entry 0's bitmap block; when entry 0 is a PNG, its block starts
            // right after the directory at 6 + 16 n.
            if (i == 0 && !png)
                file.PadToFirstOffset();
            file.SetEntry(i, images[i].entry, static_cast<uint32_t>(images[i].block.size()),
                          file.AddBlock(images[i].block));
        }
    return file.Take();
}

} // namespace brisvane
