#include "PackInput.h"

#include <algorithm>

#include "containers/IconDirectory.h"
#include "images/DibLayout.h"
#include "images/IconBlockDecoder.h"
#include "images/PngDecoder.h"
#include "support/Errors.h"

namespace brisvane {
namespace {

uint32_t Big32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The file's bytes and the size its header states; the pixels wait until they are needed.
PackImage ReadPng(const ByteSource& file, const std::string& input)
{
    if (file.Size() > MaxPackPngBytes)
        throw PackRefusal(input, "PNG file above " + std::to_string(MaxPackPngBytes >> 20) + " MiB", false);
    PackImage image;
    image.input = input;
    image.png = file.Bytes(0, static_cast<size_t>(file.Size()));
    const auto size = ReadPngSize(ByteView(image.png));
    if (!size) {
        // IHDR's width and height, to say why a picture too large for any icon is not read.
        constexpr size_t IhdrSizes = 16;
        if (image.png.size() >= IhdrSizes + 8) {
            const uint32_t width = Big32(image.png, IhdrSizes), height = Big32(image.png, IhdrSizes + 4);
            if (width > MaxPngSide || height > MaxPngSide)
                throw PackRefusal(input,
                                  "PNG of " + std::to_string(width) + " x " + std::to_string(height) +
                                      ", above the " + std::to_string(MaxPngSide) + " on a side that is read",
                                  false);
        }
        throw PackRefusal(input, PngFailure(image.png), false);
    }
    image.width = size->width;
    image.height = size->height;
    return image;
}

// How many bytes make the stored image: a PNG as stored; a bitmap its header's whole extent, a
// mask the file leaves out (a favicon's) read as the readers read it, all clear. A bitmap whose
// colour rows the file cuts short is refused: what is missing would be made up.
uint64_t StoredExtent(const PackImage& image)
{
    const ImageBlock& block = *image.block;
    if (BlockIsPng(block))
        return block.StoredSize();
    const auto layout = ReadDibLayout(block);
    if (!layout)
        throw ImageRefusal(image, EInvalidGraphic::Icon().what(), false);
    if (block.StoredSize() < layout->maskOffset)
        throw ImageRefusal(image,
                           "bitmap cut short: the file holds " + std::to_string(block.StoredSize()) + " of the " +
                               std::to_string(layout->End()) + " bytes its header states",
                           false);
    return layout->End();
}

// A directory the file cuts short, or an entry whose image starts past the end: the file was cut
// off (a download broken off), which the refusal says in numbers rather than "Stream read error".
void RefuseCutShort(const ByteSource& file, const std::string& input)
{
    const uint16_t type = file.U16(IconDirectoryHeader::Type);
    if (file.U16(IconDirectoryHeader::Reserved) != 0 ||
        (type != IconDirectoryHeader::IconType && type != IconDirectoryHeader::CursorType))
        return; // no directory at all: said as such below
    const uint64_t size = file.Size();
    const uint32_t count = file.U16(IconDirectoryHeader::Count);
    const uint64_t directory = IconDirectoryHeader::Size + IconFileEntry::Size * count;
    if (size < directory)
        throw PackRefusal(input,
                          "cut short: its directory of " + std::to_string(count) + " entries takes " +
                              std::to_string(directory) + " bytes, the file has " + std::to_string(size),
                          false);
    // The entries in one read: a directory may hold 65535 of them.
    const std::vector<uint8_t> entryBytes =
        file.Bytes(IconDirectoryHeader::Size, static_cast<size_t>(directory - IconDirectoryHeader::Size));
    const ByteView entries(entryBytes);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = entries.U32(IconFileEntry::Size * i + IconFileEntry::ImageOffset);
        if (offset >= size)
            throw PackRefusal(input,
                              "image " + std::to_string(i + 1) + ": cut short: its data starts at byte " +
                                  std::to_string(offset) + ", the file has " + std::to_string(size),
                              false);
    }
}

std::vector<PackImage> ReadIconImages(const std::shared_ptr<const ByteSource>& file, const std::string& input)
{
    RefuseCutShort(*file, input);
    const auto cursor = ReadIconOrCursorFile(file);
    if (!cursor)
        throw PackRefusal(input, "not a PNG, icon or cursor file", false);
    if (cursor->group.refusedCount)
        throw PackRefusal(input, GroupRefusal(cursor->group), false);
    std::vector<PackImage> images;
    for (size_t i = 0; i < cursor->group.images.size(); ++i) {
        const GroupImage& stored = cursor->group.images[i];
        PackImage image;
        image.input = input;
        image.position = static_cast<int>(i + 1);
        const auto info = stored.block ? DescribeIconBlock(*stored.block) : std::nullopt;
        if (!info || stored.block->StoredSize() == 0)
            throw ImageRefusal(image, EInvalidGraphic::Icon().what(), false);
        image.width = info->width;
        image.height = info->height;
        image.bitCount = info->bitCount;
        image.block = stored.block;
        image.extent = StoredExtent(image);
        if (!cursor->hotspots.empty())
            image.hotspot = cursor->hotspots[i];
        images.push_back(std::move(image));
    }
    return images;
}

} // namespace

std::string PngFailure(const std::vector<uint8_t>& png)
{
    // The last 12 bytes of a whole PNG: IEND's length (0), type and CRC.
    static const uint8_t End[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    if (png.size() < sizeof End || !std::equal(std::begin(End), std::end(End), png.end() - sizeof End))
        return "PNG cut short: its " + std::to_string(png.size()) + " bytes end before its IEND chunk";
    return "PNG that does not decode";
}

PackRefusal ImageRefusal(const PackImage& image, const std::string& why, bool usage)
{
    return PackRefusal(image.input, image.position ? "image " + std::to_string(image.position) + ": " + why : why,
                       usage);
}

std::vector<PackImage> ReadPackInput(const std::shared_ptr<const ByteSource>& file, const std::string& input)
{
    std::vector<uint8_t> start(std::min<uint64_t>(file->Size(), 8));
    if (!file->Read(0, start.size(), start.data()))
        throw EReadError();
    if (IsPng(ByteView(start))) {
        std::vector<PackImage> one;
        one.push_back(ReadPng(*file, input));
        return one;
    }
    if (file->Size() < IconDirectoryHeader::Size)
        throw PackRefusal(input, "not a PNG, icon or cursor file", false);
    return ReadIconImages(file, input);
}

} // namespace brisvane
