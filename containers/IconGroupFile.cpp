#include "IconGroupFile.h"

#include "support/Errors.h"

namespace brisvane {
namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    Put16(out, at, value & 0xFFFF);
    Put16(out, at + 2, value >> 16);
}

} // namespace

std::optional<std::vector<uint8_t>> AssembleIconFile(const IconGroup& group)
{
    std::vector<const GroupImage*> kept;
    uint64_t total = 6;
    for (const GroupImage& image : group.images) {
        if (!image.block || image.block->StoredSize() == 0)
            continue;
        kept.push_back(&image);
        total += 16 + image.block->StoredSize();
        if (total > MaxIconFileSize)
            throw EOutOfMemory();
    }
    if (kept.empty())
        return std::nullopt;

    std::vector<uint8_t> out(6 + 16 * kept.size());
    Put16(out, 2, 1);
    Put16(out, 4, static_cast<uint32_t>(kept.size()));
    out.reserve(static_cast<size_t>(total));
    for (size_t i = 0; i < kept.size(); ++i) {
        const ImageBlock& block = *kept[i]->block;
        const size_t entry = 6 + 16 * i;
        std::copy(kept[i]->entry.begin(), kept[i]->entry.end(), out.begin() + static_cast<std::ptrdiff_t>(entry));
        Put32(out, entry + 8, static_cast<uint32_t>(block.StoredSize()));
        Put32(out, entry + 12, static_cast<uint32_t>(out.size()));
        const std::vector<uint8_t> bytes = block.Bytes(0, block.StoredSize());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

} // namespace brisvane
