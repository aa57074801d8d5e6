/*
 * Finds an executable's cursor resources through its PE or NE resource table once, at Read. It
 * keeps the group, animated cursor and animated icon entries, plus a sorted id index of the cursor
 * images; groups and animations are parsed only when asked for. Group reads a cursor group
 * directory, turns each entry's words into an icon entry head, and looks up each image id in that
 * index for its hotspot and block. Names are resolved through whichever of pe_ or ne_ was read,
 * and a name the table cannot reach becomes nothing rather than an exception.
 */
#include "ExecutableCursors.h"

#include <algorithm>
#include <array>

#include "ByteSourceSlice.h"
#include "ExecutableHeader.h"
#include "NeResources.h"
#include "PeResources.h"

namespace brisvane {
namespace {

// The resource types, by their numbers in PE files; NE files set the high bit of a word.
namespace CursorTypes {
constexpr uint32_t Cursor = 1;       // RT_CURSOR
constexpr uint32_t Group = 12;       // RT_GROUP_CURSOR
constexpr uint32_t AniCursor = 21;   // RT_ANICURSOR
constexpr uint32_t AniIcon = 22;     // RT_ANIICON
constexpr uint32_t NeNumbered = 0x8000;
} // namespace CursorTypes

// GRPCURSORDIRENTRY: words where an icon group entry has bytes, then the same size and id.
namespace CursorGroupEntry {
constexpr uint64_t Width = 0;
constexpr uint64_t Height = 2; // doubled, as in the bitmap block
constexpr uint64_t Planes = 4;
constexpr uint64_t BitCount = 6;
constexpr uint64_t Id = 12;
constexpr uint64_t Size = 14;
} // namespace CursorGroupEntry

// An RT_CURSOR resource: the hotspot's two words, then the image block.
namespace CursorResource {
constexpr uint64_t HotspotX = 0;
constexpr uint64_t HotspotY = 2;
constexpr uint64_t Image = 4;
} // namespace CursorResource

constexpr uint32_t PeHighBit = 0x80000000;

// A cursor group entry's words as the 8 bytes an icon group entry starts with.
std::array<uint8_t, 8> AsIconEntryHead(ByteView entry)
{
    // The stored height counts the colour and mask bitmaps together, so 64 becomes 32. Width and
    // height are then cut to their low byte, so 256 becomes 0 as icons store it.
    const uint16_t height = static_cast<uint16_t>(entry.U16(CursorGroupEntry::Height) / 2);
    const uint16_t planes = entry.U16(CursorGroupEntry::Planes);
    const uint16_t bits = entry.U16(CursorGroupEntry::BitCount);
    // Planes and bit count are each split low byte first, the word order the icon entry head uses.
    return {static_cast<uint8_t>(entry.U16(CursorGroupEntry::Width)), static_cast<uint8_t>(height), 0, 0,
            static_cast<uint8_t>(planes), static_cast<uint8_t>(planes >> 8), static_cast<uint8_t>(bits),
            static_cast<uint8_t>(bits >> 8)};
}

} // namespace

ExecutableCursors::ExecutableCursors(std::shared_ptr<const ByteSource> file) : file_(std::move(file)) {}
ExecutableCursors::~ExecutableCursors() = default;

std::unique_ptr<ExecutableCursors> ExecutableCursors::Read(std::shared_ptr<const ByteSource> file)
{
    // Nothing for a file not starting with "MZ". The signature at e_lfanew then picks the PE or NE
    // reader.
    const auto newHeader = NewHeaderOffset(*file);
    if (!newHeader)
        return nullptr;
    const uint32_t header = *newHeader;
    std::unique_ptr<ExecutableCursors> cursors(new ExecutableCursors(file));
    if (file->Has(header, PeSignatureSize) && file->U32(header) == PeSignature) {
        cursors->pe_ = PeResources::ReadTree(file, header);
        if (!cursors->pe_)
            return nullptr;
        cursors->Take(*cursors->pe_, CursorTypes::Cursor, CursorTypes::Group, CursorTypes::AniCursor, CursorTypes::AniIcon);
    } else if (file->Has(header, NeSignatureSize) && file->U16(header) == NeSignature) {
        // ne_ is set before Take runs, since Take reads it to choose the NE naming rule.
        cursors->ne_ = NeResources::Read(file, header);
        if (!cursors->ne_)
            return nullptr;
        // NE type ids carry the high bit of their word, so RT_GROUP_CURSOR 12 becomes 0x800C.
        const auto ne = [](uint32_t type) { return static_cast<uint16_t>(CursorTypes::NeNumbered | type); };
        cursors->Take(*cursors->ne_, ne(CursorTypes::Cursor), ne(CursorTypes::Group), ne(CursorTypes::AniCursor),
                      ne(CursorTypes::AniIcon));
    } else {
        return nullptr;
    }
    return cursors;
}

template <typename Resources>
void ExecutableCursors::Take(const Resources& resources, uint32_t cursor, uint32_t group, uint32_t aniCursor,
                             uint32_t aniIcon)
{
    groups_ = resources.EntriesOfType(group);
    animatedCursors_ = resources.EntriesOfType(aniCursor);
    animatedIcons_ = resources.EntriesOfType(aniIcon);
    // Images are named by number: a PE name key without the high bit, an NE id with it.
    const bool ne = ne_ != nullptr;
    for (const StoredGroup& image : resources.EntriesOfType(cursor)) {
        // Only keys that give a 16-bit number are kept, as group entries name their images by id
        // alone. An NE key of 0x8005 gives id 5; a PE key must have its high bit clear and be at
        // most 0xFFFF.
        if (ne ? (image.nameKey & CursorTypes::NeNumbered) != 0 : (image.nameKey & PeHighBit) == 0 && image.nameKey <= 0xFFFF)
            images_.emplace_back(static_cast<uint16_t>(ne ? image.nameKey & ~CursorTypes::NeNumbered : image.nameKey),
                                 image.data);
    }
    // The first stored resource of each id wins: a stable sort keeps stored order among equals.
    std::stable_sort(images_.begin(), images_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // After sorting, ids 3, 3, 7 keep only the first stored 3 and the 7. That leaves one entry per
    // id for CursorImage's binary search.
    images_.erase(std::unique(images_.begin(), images_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                  images_.end());
}

std::optional<ResourceName> ExecutableCursors::NameOf(uint32_t nameKey) const
{
    try {
        // Exactly one of pe_ and ne_ is set once Read has succeeded.
        return pe_ ? pe_->ResourceNameOf(nameKey) : ne_->ResourceNameOf(nameKey);
    } catch (const EReadError&) {
        return std::nullopt; // an NE name past the end
    }
}

std::optional<FileSpan> ExecutableCursors::CursorImage(uint16_t id) const
{
    // images_ is sorted by id without duplicates, so the search finds the one entry or none.
    const auto image = std::lower_bound(images_.begin(), images_.end(), id,
                                        [](const auto& entry, uint16_t key) { return entry.first < key; });
    if (image == images_.end() || image->first != id)
        return std::nullopt;
    return image->second;
}

std::optional<CursorGroup> ExecutableCursors::Group(int index) const
{
    const StoredGroup& stored = groups_.at(static_cast<size_t>(index));
    // A resource too short for the header's count word cannot be read as a group.
    if (stored.data.length < IconDirectoryHeader::Size)
        return std::nullopt;
    const uint16_t count = file_->U16(stored.data.offset + IconDirectoryHeader::Count);
    // Each cursor group entry is 14 bytes, so a count of 3 needs the header plus 42 bytes inside
    // the resource.
    const uint64_t needed = IconDirectoryHeader::Size + uint64_t{count} * CursorGroupEntry::Size;
    if (count == 0 || stored.data.length < needed)
        return std::nullopt;
    auto name = NameOf(stored.nameKey);
    if (!name)
        return std::nullopt;

    CursorGroup cursor;
    cursor.group.name = std::move(*name);
    cursor.group.language = stored.language;
    // The name and language are already set, so a refused group can still be listed with them.
    if (count > MaxGroupEntries) {
        cursor.group.refusedCount = count; // its entries are not read
        return cursor;
    }
    // Only the header and the declared entries are copied, not any bytes after them in the
    // resource.
    const std::vector<uint8_t> bytes = file_->Bytes(stored.data.offset, static_cast<size_t>(needed));
    const ByteView directory(bytes);
    for (uint32_t i = 0; i < count; ++i) {
        const ByteView entry = directory.Sub(IconDirectoryHeader::Size + uint64_t{i} * CursorGroupEntry::Size,
                                             CursorGroupEntry::Size);
        GroupImage image;
        image.entry = AsIconEntryHead(entry);
        image.id = entry.U16(CursorGroupEntry::Id);
        Hotspot hotspot;
        const auto resource = CursorImage(image.id);
        // A resource of exactly 4 bytes has a hotspot but no block. A shorter one leaves the
        // hotspot at (0, 0).
        if (resource && resource->length >= CursorResource::Image)
            hotspot = {file_->U16(resource->offset + CursorResource::HotspotX),
                       file_->U16(resource->offset + CursorResource::HotspotY)};
        if (resource && resource->length > CursorResource::Image) {
            const uint64_t length = resource->length - CursorResource::Image;
            // The block is everything after the hotspot words, and its stated size equals that
            // length.
            image.block = ImageBlock(file_, resource->offset + CursorResource::Image, length, length);
        }
        cursor.group.images.push_back(std::move(image));
        cursor.hotspots.push_back(hotspot);
    }
    return cursor;
}

AnimationResource ExecutableCursors::AnimationAt(AnimationType type, int index) const
{
    // at throws std::out_of_range for an index outside the list the type selects.
    const StoredGroup& stored = Animations(type).at(static_cast<size_t>(index));
    // The name stays nothing when the table cannot reach it; the span is given whatever it holds.
    return AnimationResource{NameOf(stored.nameKey), stored.language, stored.data};
}

std::optional<StoredAnimation> ExecutableCursors::Animation(AnimationType type, int index) const
{
    const StoredGroup& stored = Animations(type).at(static_cast<size_t>(index));
    auto name = NameOf(stored.nameKey);
    if (!name)
        return std::nullopt;
    // The animated cursor reader sees only the resource's bytes, through a slice that starts at
    // the resource's offset.
    auto animation =
        ReadAnimatedCursor(std::make_shared<ByteSourceSlice>(file_, stored.data.offset, stored.data.length));
    if (!animation)
        return std::nullopt;
    return StoredAnimation{std::move(*name), stored.language, std::move(*animation), stored.data};
}

} // namespace brisvane
