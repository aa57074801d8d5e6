#include "NeResources.h"

#include <algorithm>

namespace brisvane {
namespace {

// The layouts this reader takes its fields from, by their names in the Windows 3 headers.
namespace NeHeader { // IMAGE_OS2_HEADER
constexpr uint64_t ResourceTable = 0x24; // ne_rsrctab: the table's offset from this header
} // namespace NeHeader

namespace NeResourceTable {
constexpr uint64_t AlignmentShift = 0; // rscAlignShift: offsets and lengths count in 1 << shift bytes
constexpr uint64_t FirstType = 2;      // the type blocks follow, up to a type id of 0
constexpr uint16_t MaxShift = 15;
} // namespace NeResourceTable

namespace NeTypeInfo { // TYPEINFO, then its NAMEINFO entries
constexpr uint64_t TypeId = 0;
constexpr uint64_t ResourceCount = 2;
constexpr uint64_t Size = 8;
} // namespace NeTypeInfo

namespace NeNameInfo { // NAMEINFO
constexpr uint64_t Offset = 0; // rnOffset, in alignment units
constexpr uint64_t Length = 2; // rnLength, in alignment units
constexpr uint64_t Id = 6;     // rnID
constexpr uint64_t Size = 12;
} // namespace NeNameInfo

constexpr uint16_t NeRtIcon = 0x8003;
constexpr uint16_t NeRtGroupIcon = 0x800E;
constexpr uint16_t NumberedId = 0x8000; // an id with this bit is a number, not a name's offset

uint16_t NumberOf(uint16_t id)
{
    return static_cast<uint16_t>(id & ~NumberedId);
}

} // namespace

std::unique_ptr<NeResources> NeResources::Read(std::shared_ptr<const ByteSource> file, uint32_t headerOffset)
{
    const uint64_t table = uint64_t{headerOffset} + file->U16(uint64_t{headerOffset} + NeHeader::ResourceTable);
    const uint16_t shift = file->U16(table + NeResourceTable::AlignmentShift);
    if (shift > NeResourceTable::MaxShift)
        return nullptr;
    std::unique_ptr<NeResources> ne(new NeResources(std::move(file), table));
    try {
        ne->ReadTable(table + NeResourceTable::FirstType, shift);
    } catch (const EReadError&) {
        // a table cut short: the resources read so far stand
    }
    std::stable_sort(ne->icons_.begin(), ne->icons_.end(),
                     [](const Resource& a, const Resource& b) { return NumberOf(a.id) < NumberOf(b.id); });
    return ne;
}

void NeResources::ReadTable(uint64_t at, uint16_t shift)
{
    auto resourceOf = [shift](auto u16, uint64_t entry) {
        return Resource{u16(entry + NeNameInfo::Id), uint64_t{u16(entry + NeNameInfo::Offset)} << shift,
                        uint64_t{u16(entry + NeNameInfo::Length)} << shift};
    };
    // Each type block moves on by at least 8 bytes, so the walk ends within the file.
    for (;;) {
        const uint16_t type = file_->U16(at + NeTypeInfo::TypeId);
        if (type == 0)
            return;
        const uint16_t count = file_->U16(at + NeTypeInfo::ResourceCount);
        at += NeTypeInfo::Size;
        const uint64_t length = uint64_t{count} * NeNameInfo::Size;
        if (type != NeRtGroupIcon && type != NeRtIcon) {
            at += length;
            continue;
        }
        std::vector<Resource>& resources = type == NeRtGroupIcon ? groups_ : icons_;
        if (!file_->Has(at, length)) {
            // Cut short: the entries that are there stand, and the table ends here.
            const auto u16 = [this](uint64_t offset) { return file_->U16(offset); };
            for (uint32_t i = 0; i < count; ++i)
                resources.push_back(resourceOf(u16, at + uint64_t{i} * NeNameInfo::Size));
            return;
        }
        const std::vector<uint8_t> entries = file_->Bytes(at, static_cast<size_t>(length));
        const ByteView view(entries);
        const auto u16 = [&view](uint64_t offset) { return view.U16(offset); };
        for (uint32_t i = 0; i < count; ++i)
            resources.push_back(resourceOf(u16, uint64_t{i} * NeNameInfo::Size));
        at += length;
    }
}

std::optional<FileSpan> NeResources::DataOf(const Resource& resource) const
{
    // Lengths are padded to the alignment, so the last resource may end past the file's end.
    if (resource.offset >= file_->Size())
        return std::nullopt;
    return FileSpan{resource.offset, std::min<uint64_t>(resource.length, file_->Size() - resource.offset)};
}

std::optional<StoredGroup> NeResources::StoredGroupAt(int index) const
{
    const Resource& resource = groups_[static_cast<size_t>(index)];
    const auto data = DataOf(resource);
    if (!data)
        return std::nullopt;
    return StoredGroup{*data, 0, resource.id};
}

std::optional<ResourceName> NeResources::NameOf(uint32_t nameKey) const
{
    const uint16_t id = static_cast<uint16_t>(nameKey);
    ResourceName name;
    if (id & NumberedId) {
        name.id = NumberOf(id);
    } else {
        // A name: a length byte and the bytes, from the start of the resource table.
        const uint64_t at = table_ + id;
        const uint8_t length = file_->U8(at);
        const std::vector<uint8_t> raw = file_->Bytes(at + 1, length);
        name.bytes.assign(raw.begin(), raw.end());
    }
    return name;
}

std::optional<ImageBlock> NeResources::ImageOf(uint16_t id) const
{
    const auto icon = std::lower_bound(icons_.begin(), icons_.end(), id,
                                       [](const Resource& r, uint16_t key) { return NumberOf(r.id) < key; });
    if (icon == icons_.end() || NumberOf(icon->id) != id)
        return std::nullopt;
    const auto data = DataOf(*icon);
    if (!data)
        return std::nullopt;
    return BlockOf(*data);
}

// --- resources of other types ---------------------------------------------------------------

std::vector<StoredGroup> NeResources::EntriesOfType(uint16_t type) const
{
    std::vector<StoredGroup> found;
    try {
        const uint16_t shift = file_->U16(table_ + NeResourceTable::AlignmentShift);
        uint64_t at = table_ + NeResourceTable::FirstType;
        // Every type block with the id counts, each moving on by at least 8 bytes.
        for (;;) {
            const uint16_t blockType = file_->U16(at + NeTypeInfo::TypeId);
            if (blockType == 0)
                break;
            const uint16_t count = file_->U16(at + NeTypeInfo::ResourceCount);
            at += NeTypeInfo::Size;
            for (uint32_t i = 0; i < count && blockType == type; ++i) {
                const uint64_t entry = at + uint64_t{i} * NeNameInfo::Size;
                const Resource resource{file_->U16(entry + NeNameInfo::Id),
                                        uint64_t{file_->U16(entry + NeNameInfo::Offset)} << shift,
                                        uint64_t{file_->U16(entry + NeNameInfo::Length)} << shift};
                if (const auto data = DataOf(resource))
                    found.push_back(StoredGroup{*data, 0, resource.id});
            }
            at += uint64_t{count} * NeNameInfo::Size;
        }
    } catch (const EReadError&) {
        // a table cut short: the resources read so far stand
    }
    return found;
}

} // namespace brisvane
