#include "IconGroupFile.h"

#include <map>

#include "IconDirectory.h"
#include "support/Errors.h"
#include "support/LittleEndian.h"

namespace brisvane {
namespace {

struct Layout {
    std::vector<const GroupImage*> kept;
    std::vector<size_t> firstOfBlock; // for each kept entry, the kept entry whose bytes it points at
    uint64_t total = IconDirectoryHeader::Size;
};

// A group naming one image many times writes it once: the file grows by an entry, not an image.
Layout LayOut(const IconGroup& group)
{
    Layout layout;
    std::map<BlockKey, size_t> written;
    for (const GroupImage& image : group.images) {
        if (!image.block || image.block->StoredSize() == 0)
            continue;
        const auto first = written.emplace(image.block->Key(), layout.kept.size()).first->second;
        layout.firstOfBlock.push_back(first);
        layout.total += IconFileEntry::Size;
        if (first == layout.kept.size())
            layout.total += image.block->StoredSize();
        layout.kept.push_back(&image);
    }
    return layout;
}

} // namespace

uint64_t IconFileSize(const IconGroup& group)
{
    const Layout layout = LayOut(group);
    return layout.kept.empty() ? 0 : layout.total;
}

std::optional<std::vector<uint8_t>> AssembleIconFile(const IconGroup& group)
{
    const Layout layout = LayOut(group);
    if (layout.total > MaxIconFileSize)
        throw EOutOfMemory();
    const auto& kept = layout.kept;
    if (kept.empty())
        return std::nullopt;

    std::vector<uint8_t> out(IconDirectoryHeader::Size + IconFileEntry::Size * kept.size());
    Put16(out, IconDirectoryHeader::Type, IconDirectoryHeader::IconType);
    Put16(out, IconDirectoryHeader::Count, static_cast<uint32_t>(kept.size()));
    out.reserve(static_cast<size_t>(layout.total));
    std::vector<uint32_t> offsets(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        const ImageBlock& block = *kept[i]->block;
        const size_t entry = IconDirectoryHeader::Size + IconFileEntry::Size * i;
        std::copy(kept[i]->entry.begin(), kept[i]->entry.end(), out.begin() + static_cast<std::ptrdiff_t>(entry));
        Put32(out, entry + IconFileEntry::BytesInRes, static_cast<uint32_t>(block.StoredSize()));
        if (layout.firstOfBlock[i] == i) {
            offsets[i] = static_cast<uint32_t>(out.size());
            const std::vector<uint8_t> bytes = block.Bytes(0, block.StoredSize());
            out.insert(out.end(), bytes.begin(), bytes.end());
        } else {
            offsets[i] = offsets[layout.firstOfBlock[i]];
        }
        Put32(out, entry + IconFileEntry::ImageOffset, offsets[i]);
    }
    return out;
}

} // namespace brisvane
