/*
 * Builds an index of a file's icons from its bytes. ReadContainer picks a PE, NE, bare-PNG or
 * icon-file reader and records the file kind. Parse stores the container and its icon count and,
 * for icon files, whether the directory holds up. Every later query goes through ForIndex, which
 * rejects indexes outside the count and turns a read cut short into nothing. Decoded pictures are
 * cached by block offset and size up to a fixed number of entries, and groups handed out share
 * this index's BlockDescriptions.
 */
#include "IconIndex.h"

#include "ExecutableHeader.h"
#include "IconDirectory.h"
#include "NeResources.h"
#include "PeResources.h"
#include "PngIconFile.h"

namespace brisvane {
namespace {

// The width and the height every chosen block is decoded to.
constexpr int IconSide = 32;
constexpr size_t DecodedCacheLimit = 16384; // about 70 MiB of 32 x 32 pictures at most

constexpr uint16_t LeSignature = 0x454C; // "LE", where e_lfanew points
constexpr uint16_t LxSignature = 0x584C; // "LX"

// The reader the file's first bytes call for: an executable by its MZ header, a bare PNG as an
// icon file of that image, otherwise an icon file; `kind` says which it found once its headers
// were read. Throws EReadError for a header cut short.
std::unique_ptr<IconContainer> ReadContainer(const std::shared_ptr<const ByteSource>& file, FileKind& kind,
                                             bool& barePng)
{
    // A file with a new-header offset is treated as an executable; no icon-file reading is tried
    // for it, even when its signature is unknown.
    if (const auto newHeader = NewHeaderOffset(*file)) {
        const uint32_t header = *newHeader;
        if (file->Has(header, PeSignatureSize) && file->U32(header) == PeSignature) {
            auto pe = PeResources::Read(file, header);
            kind = FileKind::Pe;
            return pe;
        }
        // The signature is read only when its bytes are there, so a short file falls through as 0
        // and yields no container instead of throwing.
        const uint16_t signature = file->Has(header, NeSignatureSize) ? file->U16(header) : 0;
        if (signature == NeSignature) {
            auto ne = NeResources::Read(file, header);
            kind = FileKind::Ne;
            return ne;
        }
        // LE and LX files are recognised but have no reader, so they get a kind and no container.
        if (signature == LeSignature || signature == LxSignature)
            kind = FileKind::Linear;
        return nullptr;
    }
    // PNG is tried before the icon-file reader, and barePng is set only on this path.
    if (auto png = PngIconFile::Read(file)) {
        kind = FileKind::IconFile;
        barePng = true;
        return png;
    }
    // kind stays none when the icon-file reader rejects the bytes.
    auto icons = IconFileIcons::Read(file);
    if (icons)
        kind = FileKind::IconFile;
    return icons;
}

} // namespace

IconIndex IconIndex::Parse(ByteView file)
{
    return Parse(std::make_shared<MemoryByteSource>(file));
}

IconIndex IconIndex::Parse(std::shared_ptr<const ByteSource> file)
{
    IconIndex index;
    // Taken before any reading, so FileSize is right even when no container is found.
    index.size_ = file->Size();
    try {
        index.container_ = ReadContainer(file, index.kind_, index.barePng_);
    } catch (const EReadError&) {
        // a header cut short: no icons, and the kind stays none, as it is set only once read
    }
    // Without a container count_ stays 0, and ForIndex then rejects every index, so a null
    // container_ is never used.
    if (index.container_)
        index.count_ = index.container_->Count();
    if (index.kind_ == FileKind::IconFile)
        index.holdsUp_ = index.barePng_ || DirectoryHoldsUp(*file); // a bare PNG: its name decides
    return index;
}

template <typename Query>
std::invoke_result_t<Query, const IconContainer&> IconIndex::ForIndex(int index, Query query) const
{
    if (index < 0 || index >= count_)
        return std::nullopt;
    try {
        // Queries already return optionals, so a caught read failure and an absent result look the
        // same to callers.
        return query(*container_);
    } catch (const EReadError&) {
        return std::nullopt;
    }
}

std::optional<ImageBlock> IconIndex::ChosenBlock(int index) const
{
    return ForIndex(index, [index](const IconContainer& container) { return container.ChosenBlock(index); });
}

std::optional<IconGroup> IconIndex::Group(int index) const
{
    auto group = ForIndex(index, [index](const IconContainer& container) { return container.Group(index); });
    // The copy shares this index's BlockDescriptions, so describing its images reuses blocks
    // already described.
    if (group)
        group->descriptions = descriptions_;
    return group;
}

std::optional<IconImage> IconIndex::Icon(int index) const
{
    return Decoded(ChosenBlock(index));
}

std::optional<IconImage> IconIndex::IconIn(int index, uint16_t language) const
{
    return Decoded(ForIndex(index, [index, language](const IconContainer& container) {
        return container.ChosenBlockIn(index, language);
    }));
}

std::optional<IconBlockInfo> IconIndex::DescribeIn(int index, uint16_t language) const
{
    return Described(ForIndex(index, [index, language](const IconContainer& container) {
        return container.ChosenBlockIn(index, language);
    }));
}

std::vector<uint16_t> IconIndex::Languages(int index) const
{
    auto languages = ForIndex(index, [index](const IconContainer& container) {
        // Wrapped in optional only so ForIndex can return nothing on failure; that nothing becomes
        // an empty list below.
        return std::optional<std::vector<uint16_t>>(container.Languages(index));
    });
    return languages ? *languages : std::vector<uint16_t>{};
}

std::optional<IconGroup> IconIndex::GroupIn(int index, uint16_t language) const
{
    auto group = ForIndex(index, [index, language](const IconContainer& container) {
        return container.GroupIn(index, language);
    });
    if (group)
        group->descriptions = descriptions_;
    return group;
}

std::optional<ResourceName> IconIndex::NameAt(int index) const
{
    return ForIndex(index, [index](const IconContainer& container) {
        return std::optional<ResourceName>(container.NameAt(index));
    });
}

std::optional<IconImage> IconIndex::Decoded(const std::optional<ImageBlock>& block) const
{
    if (!block)
        return std::nullopt;
    // Keyed by offset and size, so groups naming the same block share one decoding, while
    // different sizes at one offset stay apart.
    const auto key = std::make_pair(block->Offset(), block->size);
    const auto known = decoded_.find(key);
    if (known != decoded_.end())
        return known->second;
    std::optional<IconImage> image;
    try {
        image = DecodeIconBlock(*block, IconSide, IconSide);
    } catch (const EReadError&) {
        return std::nullopt; // cut short while it was read: tried again next time
    }
    // Once the map holds DecodedCacheLimit entries, later blocks are decoded on every call and not
    // stored.
    if (decoded_.size() < DecodedCacheLimit)
        decoded_.emplace(key, image);
    return image;
}

std::optional<IconBlockInfo> IconIndex::Described(const std::optional<ImageBlock>& block) const
{
    if (!block)
        return std::nullopt;
    try {
        return descriptions_->Describe(*block);
    } catch (const EReadError&) {
        return std::nullopt;
    }
}

std::optional<IconBlockInfo> IconIndex::Describe(int index) const
{
    return Described(ChosenBlock(index));
}

} // namespace brisvane
