/*
 * Treats a file that is one PNG image as an icon file holding one group of one image, the whole
 * file.
 */
#include "PngIconFile.h"

#include "images/IconBlockDecoder.h"
#include "images/PngDecoder.h"

namespace brisvane {

std::unique_ptr<PngIconFile> PngIconFile::Read(std::shared_ptr<const ByteSource> file)
{
    constexpr size_t SignatureSize = 8;
    // A file shorter than the 8-byte signature is refused before any bytes are read.
    if (!file->Has(0, SignatureSize))
        return nullptr;
    const std::vector<uint8_t> signature = file->Bytes(0, SignatureSize);
    if (!IsPng(ByteView(signature)))
        return nullptr;
    return std::unique_ptr<PngIconFile>(new PngIconFile(std::move(file)));
}

std::optional<ImageBlock> PngIconFile::ChosenBlock(int) const
{
    return ImageBlock(file_, 0, file_->Size(), file_->Size());
}

std::optional<IconGroup> PngIconFile::Group(int index) const
{
    GroupImage image;
    image.id = 1;
    image.block = ChosenBlock(index);
    const auto info = DescribeIconBlock(*image.block);
    // Sizes of 256 and above are stored as 0, as in an icon entry's single byte: 256 gives 0 and
    // 48 gives 48; an image that cannot be described gives 0 for both.
    const auto side = [](int pixels) { return static_cast<uint8_t>(pixels < 256 ? pixels : 0); };
    image.entry = {side(info ? info->width : 0), side(info ? info->height : 0), 0, 0, 1, 0, 32, 0};
    IconGroup group;
    group.name.id = 1;
    group.images.push_back(std::move(image));
    return group;
}

} // namespace brisvane
