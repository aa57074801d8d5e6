#include "IconIndex.h"

#include <algorithm>

#include "ChooseIconEntry.h"
#include "IconDirectory.h"

namespace brisvane {
namespace {

constexpr uint32_t RtIcon = 3;
constexpr uint32_t RtGroupIcon = 14;
constexpr uint16_t NeRtIcon = 0x8003;
constexpr uint16_t NeRtGroupIcon = 0x800E;
constexpr uint32_t HighBit = 0x80000000;
constexpr int IconSide = 32;
constexpr size_t DecodedCacheLimit = 16384; // about 70 MiB of 32 x 32 pictures at most

// A group: 6-byte header, then 14-byte entries ending with the image's id. The id of the image
// the choice rule picks, when the group has at least one entry and all of them are present.
std::optional<uint16_t> ChosenIdOfGroup(ByteView group)
{
    const uint16_t count = group.U16(4);
    if (count == 0)
        return std::nullopt;
    const size_t chosen = ChooseIconEntry(ReadIconEntrySizes(group, 6, count, 14), IconReference{});
    return group.U16(6 + chosen * 14 + 12);
}

template <typename Entries, typename Key>
auto FindById(const Entries& entries, Key id)
{
    auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                  [](const auto& entry, Key key) { return Key(entry.first) < key; });
    return found != entries.end() && found->first == id ? found : entries.end();
}

ByteView ViewOf(const std::vector<uint8_t>& bytes)
{
    return ByteView(bytes.data(), bytes.size());
}

} // namespace

IconIndex IconIndex::Parse(ByteView file)
{
    return Parse(std::make_shared<MemoryByteSource>(file));
}

IconIndex IconIndex::Parse(std::shared_ptr<const ByteSource> file)
{
    IconIndex index;
    index.file_ = std::move(file);
    try {
        if (index.file_->Size() >= 2 && index.U8(0) == 'M' && index.U8(1) == 'Z') {
            const uint32_t header = index.U32(0x3C);
            if (index.file_->Has(header, 4) && index.U32(header) == 0x00004550)
                index.ParsePe(header);
            else if (index.file_->Has(header, 2) && index.U16(header) == 0x454E)
                index.ParseNe(header);
        } else {
            index.ParseIco();
        }
    } catch (const EReadError&) {
        // a header cut short: what was read so far stands
    }
    return index;
}

uint8_t IconIndex::U8(uint64_t offset) const
{
    uint8_t byte;
    if (!file_->Read(offset, 1, &byte))
        throw EReadError();
    return byte;
}

uint16_t IconIndex::U16(uint64_t offset) const
{
    uint8_t bytes[2];
    if (!file_->Read(offset, 2, bytes))
        throw EReadError();
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t IconIndex::U32(uint64_t offset) const
{
    uint8_t bytes[4];
    if (!file_->Read(offset, 4, bytes))
        throw EReadError();
    return ByteView(bytes, 4).U32(0);
}

std::vector<uint8_t> IconIndex::Bytes(const DataSpan& span) const
{
    return file_->Bytes(span.offset, static_cast<size_t>(span.length));
}

ImageBlock IconIndex::BlockOf(const DataSpan& span) const
{
    return ImageBlock(file_, span.offset, span.length, span.length);
}

// --- PE ---------------------------------------------------------------------------------------

void IconIndex::ParsePe(uint32_t headerOffset)
{
    const uint64_t coff = uint64_t{headerOffset} + 4;
    const uint16_t sectionCount = U16(coff + 2);
    const uint16_t optionalSize = U16(coff + 16);
    const uint64_t optional = coff + 20;
    uint64_t directories = 0;
    uint32_t directoryCount = 0;
    switch (U16(optional)) {
    case 0x10B: directoryCount = U32(optional + 92); directories = optional + 96; break;
    case 0x20B: directoryCount = U32(optional + 108); directories = optional + 112; break;
    default: return;
    }
    if (directoryCount <= 2)
        return;
    resourceBase_ = U32(directories + 2 * 8);
    if (resourceBase_ == 0)
        return;

    const uint64_t table = optional + optionalSize;
    if (!file_->Has(table, uint64_t{sectionCount} * 40))
        return;
    const std::vector<uint8_t> tableBytes = file_->Bytes(table, size_t{sectionCount} * 40);
    const ByteView tableView = ViewOf(tableBytes);
    std::vector<PeSection> sections;
    sections.reserve(sectionCount);
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = uint64_t{i} * 40;
        sections.push_back({tableView.U32(at + 12), tableView.U32(at + 16), tableView.U32(at + 20)});
    }
    sections_ = SectionMap(std::move(sections));

    const auto types = ReadResourceDirectory(0);
    if (!types)
        return;
    // The first type entry with each id decides; only subdirectories lead on, and a loop back
    // to the type level is refused.
    std::optional<ResourceDirectory> groupNames;
    std::optional<ResourceDirectory> iconNames;
    bool groupsSeen = false;
    bool iconsSeen = false;
    for (uint32_t i = 0; i < types->entries && !(groupsSeen && iconsSeen); ++i) {
        const auto entry = MapRva(uint64_t{resourceBase_} + 16 + uint64_t{i} * 8, 8);
        if (!entry)
            break;
        const uint32_t id = U32(*entry);
        const uint32_t target = U32(*entry + 4);
        const bool leadsOn = (target & HighBit) && (target & ~HighBit) != 0;
        if (id == RtGroupIcon && !groupsSeen) {
            groupsSeen = true;
            if (leadsOn)
                groupNames = ReadResourceDirectory(target & ~HighBit);
        } else if (id == RtIcon && !iconsSeen) {
            iconsSeen = true;
            if (leadsOn)
                iconNames = ReadResourceDirectory(target & ~HighBit);
        }
    }
    if (!groupNames)
        return;
    kind_ = Kind::Pe;
    groups_ = *groupNames;
    count_ = static_cast<int>(groups_.entries);

    if (iconNames) {
        iconNamesOffset_ = iconNames->offset;
        icons_.reserve(iconNames->entries);
        try {
            for (uint32_t i = 0; i < iconNames->entries; ++i) {
                const auto entry = MapRva(uint64_t{resourceBase_} + iconNames->offset + 16 + uint64_t{i} * 8, 8);
                if (!entry)
                    break;
                const uint32_t id = U32(*entry);
                const uint32_t target = U32(*entry + 4);
                if (!(id & HighBit) && id <= 0xFFFF && (target & HighBit))
                    icons_.emplace_back(static_cast<uint16_t>(id), target & ~HighBit);
            }
        } catch (const EReadError&) {
            // a file cut short while it is read: the entries read so far stand
        }
        // The first stored entry of each id wins: a stable sort keeps stored order among equals.
        std::stable_sort(icons_.begin(), icons_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        icons_.erase(std::unique(icons_.begin(), icons_.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     icons_.end());
    }
}

std::optional<uint64_t> IconIndex::MapRva(uint64_t rva, uint64_t length) const
{
    const auto offset = sections_.FileOffset(rva, length);
    if (!offset || !file_->Has(*offset, length))
        return std::nullopt;
    return offset;
}

std::optional<IconIndex::ResourceDirectory> IconIndex::ReadResourceDirectory(uint32_t offset) const
{
    const auto header = MapRva(uint64_t{resourceBase_} + offset, 16);
    if (!header)
        return std::nullopt;
    return ResourceDirectory{offset, uint32_t{U16(*header + 12)} + U16(*header + 14)};
}

std::optional<std::pair<uint16_t, IconIndex::DataSpan>>
IconIndex::FirstLanguageData(uint32_t languageDirectory, uint32_t parentDirectory) const
{
    if (languageDirectory == 0 || languageDirectory == parentDirectory)
        return std::nullopt; // a loop
    const auto languages = ReadResourceDirectory(languageDirectory);
    if (!languages || languages->entries == 0)
        return std::nullopt;
    const auto entry = MapRva(uint64_t{resourceBase_} + languageDirectory + 16, 8);
    if (!entry)
        return std::nullopt;
    const uint16_t language = static_cast<uint16_t>(U32(*entry));
    const uint32_t target = U32(*entry + 4);
    if (target & HighBit)
        return std::nullopt; // a fourth level
    const auto dataEntry = MapRva(uint64_t{resourceBase_} + target, 16);
    if (!dataEntry)
        return std::nullopt;
    const uint32_t rva = U32(*dataEntry);
    const uint32_t size = U32(*dataEntry + 4);
    const auto data = MapRva(rva, size);
    if (!data)
        return std::nullopt;
    return std::make_pair(language, DataSpan{*data, size});
}

std::optional<std::vector<uint8_t>> IconIndex::GroupBytes(const DataSpan& span) const
{
    if (span.length < 6)
        return std::nullopt;
    const uint64_t needed = 6 + uint64_t{U16(span.offset + 4)} * 14;
    return file_->Bytes(span.offset, static_cast<size_t>(std::min(span.length, needed)));
}

std::optional<std::pair<uint32_t, uint32_t>> IconIndex::PeGroupEntry(int index) const
{
    const auto entry = MapRva(uint64_t{resourceBase_} + groups_.offset + 16 + uint64_t(index) * 8, 8);
    if (!entry)
        return std::nullopt;
    return std::make_pair(U32(*entry), U32(*entry + 4));
}

std::optional<ImageBlock> IconIndex::PeImage(uint16_t id) const
{
    const auto icon = FindById(icons_, id);
    if (icon == icons_.end())
        return std::nullopt;
    const auto data = FirstLanguageData(icon->second, iconNamesOffset_);
    if (!data)
        return std::nullopt;
    return BlockOf(data->second);
}

std::optional<IconIndex::PeGroupData> IconIndex::PeGroupOf(int index) const
{
    const auto entry = PeGroupEntry(index);
    if (!entry || !(entry->second & HighBit))
        return std::nullopt;
    const auto data = FirstLanguageData(entry->second & ~HighBit, groups_.offset);
    if (!data)
        return std::nullopt;
    auto bytes = GroupBytes(data->second);
    if (!bytes)
        return std::nullopt;
    return PeGroupData{entry->first, data->first, std::move(*bytes)};
}

std::optional<ImageBlock> IconIndex::PeChosenBlock(int index) const
{
    const auto group = PeGroupOf(index);
    if (!group)
        return std::nullopt;
    const auto id = ChosenIdOfGroup(ViewOf(group->bytes));
    if (!id)
        return std::nullopt;
    return PeImage(*id);
}

std::optional<IconGroup> IconIndex::PeGroup(int index) const
{
    const auto data = PeGroupOf(index);
    if (!data)
        return std::nullopt;
    const ByteView group = ViewOf(data->bytes);
    const uint16_t count = group.U16(4);
    if (count == 0 || !group.Has(6, uint64_t{count} * 14))
        return std::nullopt;

    IconGroup result;
    result.language = data->language;
    const uint32_t name = data->name;
    if (name & HighBit) {
        // A name: a length in UTF-16 units, then the units, from the start of the resource data.
        const auto length = MapRva(uint64_t{resourceBase_} + (name & ~HighBit), 2);
        if (!length)
            return std::nullopt;
        const uint16_t units = U16(*length);
        const auto text = MapRva(uint64_t{resourceBase_} + (name & ~HighBit) + 2, uint64_t{units} * 2);
        if (!text)
            return std::nullopt;
        const std::vector<uint8_t> raw = file_->Bytes(*text, size_t{units} * 2);
        for (size_t i = 0; i < units; ++i)
            result.name.utf16.push_back(static_cast<char16_t>(raw[2 * i] | raw[2 * i + 1] << 8));
    } else {
        result.name.id = static_cast<uint16_t>(name);
    }
    result.images = GroupImagesOf(group, &IconIndex::PeImage);
    return result;
}

std::vector<GroupImage> IconIndex::GroupImagesOf(ByteView group, ImageById image) const
{
    const uint16_t count = group.U16(4);
    std::vector<GroupImage> images;
    for (uint32_t i = 0; i < count; ++i) {
        GroupImage entry;
        std::copy_n(group.data() + 6 + i * 14, 8, entry.entry.begin());
        entry.id = group.U16(6 + i * 14 + 12);
        entry.block = (this->*image)(entry.id);
        images.push_back(std::move(entry));
    }
    return images;
}

// --- NE ---------------------------------------------------------------------------------------

void IconIndex::ParseNe(uint32_t headerOffset)
{
    const uint64_t table = uint64_t{headerOffset} + U16(uint64_t{headerOffset} + 0x24);
    const uint16_t shift = U16(table);
    if (shift > 15)
        return;
    kind_ = Kind::Ne;
    neTable_ = table;
    try {
        ReadNeTable(table + 2, shift);
    } catch (const EReadError&) {
        // a table cut short: the resources read so far stand
    }
    std::stable_sort(neIcons_.begin(), neIcons_.end(), [](const NeResource& a, const NeResource& b) {
        return (a.id & 0x7FFF) < (b.id & 0x7FFF);
    });
}

void IconIndex::ReadNeTable(uint64_t at, uint16_t shift)
{
    // Each type block moves on by at least 8 bytes, so the walk ends within the file.
    for (;;) {
        const uint16_t type = U16(at);
        if (type == 0)
            return;
        const uint16_t count = U16(at + 2);
        at += 8;
        if (type != NeRtGroupIcon && type != NeRtIcon) {
            at += uint64_t{count} * 12;
            continue;
        }
        if (!file_->Has(at, uint64_t{count} * 12)) {
            // Cut short: the entries that are there stand, then the read past the end ends it.
            for (uint32_t i = 0; i < count; ++i, at += 12) {
                (type == NeRtGroupIcon ? neGroups_ : neIcons_)
                    .push_back({U16(at + 6), uint64_t{U16(at)} << shift, uint64_t{U16(at + 2)} << shift});
                count_ = static_cast<int>(neGroups_.size());
            }
        }
        const std::vector<uint8_t> entries = file_->Bytes(at, size_t{count} * 12);
        const ByteView view = ViewOf(entries);
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t e = uint64_t{i} * 12;
            (type == NeRtGroupIcon ? neGroups_ : neIcons_)
                .push_back({view.U16(e + 6), uint64_t{view.U16(e)} << shift, uint64_t{view.U16(e + 2)} << shift});
        }
        at += uint64_t{count} * 12;
        count_ = static_cast<int>(neGroups_.size());
    }
}

std::optional<IconIndex::DataSpan> IconIndex::NeData(const NeResource& resource) const
{
    // Lengths are padded to the alignment, so the last resource may end past the file's end.
    if (resource.offset >= file_->Size())
        return std::nullopt;
    return DataSpan{resource.offset, std::min<uint64_t>(resource.length, file_->Size() - resource.offset)};
}

std::optional<ImageBlock> IconIndex::NeImage(uint16_t id) const
{
    const auto icon = std::lower_bound(neIcons_.begin(), neIcons_.end(), id,
                                       [](const NeResource& r, uint16_t key) { return (r.id & 0x7FFF) < key; });
    if (icon == neIcons_.end() || (icon->id & 0x7FFF) != id)
        return std::nullopt;
    const auto data = NeData(*icon);
    if (!data)
        return std::nullopt;
    return BlockOf(*data);
}

std::optional<ImageBlock> IconIndex::NeChosenBlock(int index) const
{
    const auto data = NeData(neGroups_[static_cast<size_t>(index)]);
    if (!data)
        return std::nullopt;
    const auto group = GroupBytes(*data);
    if (!group)
        return std::nullopt;
    const auto id = ChosenIdOfGroup(ViewOf(*group));
    if (!id)
        return std::nullopt;
    return NeImage(*id);
}

std::optional<IconGroup> IconIndex::NeGroup(int index) const
{
    const NeResource& resource = neGroups_[static_cast<size_t>(index)];
    const auto data = NeData(resource);
    if (!data)
        return std::nullopt;
    const auto bytes = GroupBytes(*data);
    if (!bytes)
        return std::nullopt;
    const ByteView group = ViewOf(*bytes);
    const uint16_t count = group.U16(4);
    if (count == 0 || !group.Has(6, uint64_t{count} * 14))
        return std::nullopt;

    IconGroup result;
    if (resource.id & 0x8000) {
        result.name.id = static_cast<uint16_t>(resource.id & 0x7FFF);
    } else {
        // A name: a length byte and the bytes, from the start of the resource table.
        const uint64_t at = neTable_ + resource.id;
        const uint8_t length = U8(at);
        const std::vector<uint8_t> raw = file_->Bytes(at + 1, length);
        result.name.bytes.assign(raw.begin(), raw.end());
    }
    result.images = GroupImagesOf(group, &IconIndex::NeImage);
    return result;
}

// --- ICO --------------------------------------------------------------------------------------

void IconIndex::ParseIco()
{
    if (U16(2) == 1 && U16(4) >= 1) {
        kind_ = Kind::Ico;
        count_ = 1;
    }
}

std::optional<ImageBlock> IconIndex::IcoChosenBlock() const
{
    const uint16_t count = U16(4);
    const std::vector<uint8_t> directory = file_->Bytes(0, 6 + size_t{count} * 16);
    const ByteView view = ViewOf(directory);
    const size_t chosen = ChooseIconEntry(ReadIconEntrySizes(view, 6, count, 16), IconReference{});
    return IconFileEntryBlock(file_, view, 6 + chosen * 16);
}

std::optional<IconGroup> IconIndex::IcoGroup() const
{
    const uint16_t count = U16(4);
    const std::vector<uint8_t> directory = file_->Bytes(0, 6 + size_t{count} * 16);
    const ByteView view = ViewOf(directory);
    IconGroup result;
    result.name.id = 1;
    for (uint32_t i = 0; i < count; ++i) {
        GroupImage image;
        std::copy_n(directory.begin() + 6 + i * 16, 8, image.entry.begin());
        image.id = static_cast<uint16_t>(i + 1);
        image.block = IconFileEntryBlock(file_, view, 6 + uint64_t{i} * 16);
        result.images.push_back(std::move(image));
    }
    return result;
}

// --- queries ----------------------------------------------------------------------------------

template <typename Result, typename Pe, typename Ne, typename Ico>
std::optional<Result> IconIndex::ForIndex(int index, Pe pe, Ne ne, Ico ico) const
{
    if (index < 0 || index >= count_)
        return std::nullopt;
    try {
        switch (kind_) {
        case Kind::Pe: return (this->*pe)(index);
        case Kind::Ne: return (this->*ne)(index);
        case Kind::Ico: return (this->*ico)();
        case Kind::None: break;
        }
    } catch (const EReadError&) {
    }
    return std::nullopt;
}

std::optional<ImageBlock> IconIndex::ChosenBlock(int index) const
{
    return ForIndex<ImageBlock>(index, &IconIndex::PeChosenBlock, &IconIndex::NeChosenBlock, &IconIndex::IcoChosenBlock);
}

std::optional<IconGroup> IconIndex::Group(int index) const
{
    return ForIndex<IconGroup>(index, &IconIndex::PeGroup, &IconIndex::NeGroup, &IconIndex::IcoGroup);
}

std::optional<IconImage> IconIndex::Icon(int index) const
{
    const auto block = ChosenBlock(index);
    if (!block)
        return std::nullopt;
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
    if (decoded_.size() < DecodedCacheLimit)
        decoded_.emplace(key, image);
    return image;
}

std::optional<IconBlockInfo> IconIndex::Describe(int index) const
{
    const auto block = ChosenBlock(index);
    if (!block)
        return std::nullopt;
    try {
        return DescribeIconBlock(*block);
    } catch (const EReadError&) {
        return std::nullopt;
    }
}

} // namespace brisvane
