/*
 * Turns an icon group into the bytes of a complete icon file. LayOut makes one pass over the
 * group. It drops images with no block or no stored bytes, records which earlier kept entry first
 * used each block, and totals the size. IconFileSize and AssembleIconFile both use that pass, so
 * the reported size matches what is written. AssembleIconFile then writes each distinct block once
 * and points repeat entries at its offset.
 */
#include "IconGroupFile.h"

#include <map>

#include "IconDirectory.h"
#include "support/Errors.h"

namespace brisvane {
namespace {

struct Layout {
    std::vector<const GroupImage*> kept;
    std::vector<size_t> firstOfBlock; // for each kept entry, the kept entry whose bytes it points at
    // Starts at the header size, so an empty layout still counts the header; IconFileSize returns
    // 0 for that case instead.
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
        // emplace leaves an existing key alone, so this is the index of the first kept entry with
        // this block key, or the current index when the key is new.
        const auto first = written.emplace(image.block->Key(), layout.kept.size()).first->second;
        layout.firstOfBlock.push_back(first);
        layout.total += IconFileEntry::Size;
        // Only a block's first use adds its bytes: three entries naming one 1000-byte block add 3
        // * 16 + 1000, not 3 * 1016.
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

std::optional<std::vector<uint8_t>> AssembleIconFile(const IconGroup& group, DirectoryFileType type)
{
    const Layout layout = LayOut(group);
    // Checked from the layout alone, so an oversized group fails before any block's bytes are
    // read.
    if (layout.total > MaxIconFileSize)
        throw EOutOfMemory();
    const auto& kept = layout.kept;
    if (kept.empty())
        return std::nullopt;

    IconDirectoryFile file(type, kept.size(), layout.total);
    std::vector<uint32_t> offsets(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        const ImageBlock& block = *kept[i]->block;
        const size_t first = layout.firstOfBlock[i];
        // first is never later than i, so offsets[first] is already filled when a repeat reaches
        // it.
        offsets[i] = first == i ? file.AddBlock(block.Bytes(0, block.StoredSize())) : offsets[first];
        file.SetEntry(i, kept[i]->entry, static_cast<uint32_t>(block.StoredSize()), offsets[i]);
    }
    return file.Take();
}

} // namespace brisvane
