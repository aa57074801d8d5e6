#include "IconGroupFile.h"

#include "IconDirectory.h"
#include "support/Errors.h"
#include "support/LittleEndian.h"

namespace brisvane {

namespace {

bool Kept(const GroupImage& image)
{
    return image.block && image.block->StoredSize() != 0;
}

} // namespace

uint64_t IconFileSize(const IconGroup& group)
{
    uint64_t total = IconDirectoryHeader::Size;
    for (const GroupImage& image : group.images)
        if (Kept(image))
            total += IconFileEntry::Size + image.block->StoredSize();
    return total;
}

std::optional<std::vector<uint8_t>> AssembleIconFile(const IconGroup& group)
{
    const uint64_t total = IconFileSize(group);
    if (total > MaxIconFileSize)
        throw EOutOfMemory();
    std::vector<const GroupImage*> kept;
    for (const GroupImage& image : group.images)
        if (Kept(image))
            kept.push_back(&image);
    if (kept.empty())
        return std::nullopt;

    std::vector<uint8_t> out(IconDirectoryHeader::Size + IconFileEntry::Size * kept.size());
    Put16(out, IconDirectoryHeader::Type, IconDirectoryHeader::IconType);
    Put16(out, IconDirectoryHeader::Count, static_cast<uint32_t>(kept.size()));
    out.reserve(static_cast<size_t>(total));
    for (size_t i = 0; i < kept.size(); ++i) {
        const ImageBlock& block = *kept[i]->block;
        const size_t entry = IconDirectoryHeader::Size + IconFileEntry::Size * i;
        std::copy(kept[i]->entry.begin(), kept[i]->entry.end(), out.begin() + static_cast<std::ptrdiff_t>(entry));
        Put32(out, entry + IconFileEntry::BytesInRes, static_cast<uint32_t>(block.StoredSize()));
        Put32(out, entry + IconFileEntry::ImageOffset, static_cast<uint32_t>(out.size()));
        const std::vector<uint8_t> bytes = block.Bytes(0, block.StoredSize());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

} // namespace brisvane
