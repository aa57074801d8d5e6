/*
 * Finds a file's icon groups by content and serves them one at a time. Parse checks the first
 * bytes: 'MZ' leads through the offset at 0x3C to ParsePe or ParseNe, and anything else goes to
 * ParseIco. Each parser sets kind_, count_ and the tables its queries use, and stops quietly on
 * short or odd headers. ChosenBlock and Group check the index against count_, dispatch on kind_,
 * and turn EReadError into nothing. PE lookups map addresses through the section table, NE lookups
 * use shifted table offsets, and an icon file counts as one group.
 */
#include "IconIndex.h"

#include <algorithm>

#include "ChooseIconEntry.h"
#include "IconDirectory.h"

namespace brisvane {
namespace {

// Type ids as PE type entries store them; the NE forms are the same ids with the high bit set.
constexpr uint32_t RtIcon = 3;
constexpr uint32_t RtGroupIcon = 14;
constexpr uint16_t NeRtIcon = 0x8003;
constexpr uint16_t NeRtGroupIcon = 0x800E;
// In PE entries a set high bit marks a subdirectory offset, or a name rather than a number.
constexpr uint32_t HighBit = 0x80000000;
constexpr int IconSide = 32;

// A group: 6-byte header, then 14-byte entries ending with the image's id. The id of the image
// the choice rule picks, when the group has at least one entry and all of them are present.
std::optional<uint16_t> ChosenIdOfGroup(ByteView group)
{
    const uint16_t count = group.U16(4);
    if (count == 0)
        return std::nullopt;
    // With chosen = 1, the id is read at 6 + 14 + 12 = 32.
    const size_t chosen = ChooseIconEntry(ReadIconEntrySizes(group, 6, count, 14), IconReference{});
    return group.U16(6 + chosen * 14 + 12);
}

// Binary search over pairs sorted ascending by first. It returns end() when no pair has that id.
template <typename Entries, typename Key>
auto FindById(const Entries& entries, Key id)
{
    auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                  [](const auto& entry, Key key) { return Key(entry.first) < key; });
    return found != entries.end() && found->first == id ? found : entries.end();
}

} // namespace

IconIndex IconIndex::Parse(ByteView file)
{
    IconIndex index;
    index.file_ = file;
    try {
        // A file starting with 'MZ' but matching neither signature stays Kind::None with no icons.
        if (file.size() >= 2 && file.U8(0) == 'M' && file.U8(1) == 'Z') {
            const uint32_t header = file.U32(0x3C);
            if (file.Has(header, 4) && file.U32(header) == 0x00004550)
                index.ParsePe(header);
            else if (file.Has(header, 2) && file.U16(header) == 0x454E)
                index.ParseNe(header);
        } else {
            index.ParseIco();
        }
    } catch (const EReadError&) {
        // a header cut short: what was read so far stands
    }
    return index;
}

// --- PE ---------------------------------------------------------------------------------------

void IconIndex::ParsePe(uint32_t headerOffset)
{
    // The COFF header follows the 4-byte signature, with the section count at +2 and the optional
    // header's size at +16; the optional header starts at +20.
    const uint64_t coff = uint64_t{headerOffset} + 4;
    const uint16_t sectionCount = file_.U16(coff + 2);
    const uint16_t optionalSize = file_.U16(coff + 16);
    const uint64_t optional = coff + 20;
    uint64_t directories = 0;
    uint32_t directoryCount = 0;
    // The magic word picks the 32- or 64-bit layout, which moves the directory count and array by
    // 16 bytes; any other magic leaves no icons.
    switch (file_.U16(optional)) {
    case 0x10B: directoryCount = file_.U32(optional + 92); directories = optional + 96; break;
    case 0x20B: directoryCount = file_.U32(optional + 108); directories = optional + 112; break;
    default: return;
    }
    // The resource directory is data directory 2, so at least three are needed.
    if (directoryCount <= 2)
        return;
    // Each data directory is 8 bytes, address then size; only the address is kept, and it is the
    // base every resource offset adds to.
    resourceBase_ = file_.U32(directories + 2 * 8);
    if (resourceBase_ == 0)
        return;

    const uint64_t table = optional + optionalSize;
    // The whole table must be present before any section is read.
    if (!file_.Has(table, uint64_t{sectionCount} * 40))
        return;
    sections_.reserve(sectionCount);
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = table + uint64_t{i} * 40;
        sections_.push_back({file_.U32(at + 12), file_.U32(at + 16), file_.U32(at + 20)});
    }

    // Offset 0 is the root directory, whose entries are resource types.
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
        // Entries follow the 16-byte directory header, 8 bytes each: id, then target.
        const auto entry = MapRva(uint64_t{resourceBase_} + 16 + uint64_t{i} * 8, 8);
        if (!entry)
            break;
        const uint32_t id = entry->U32(0);
        const uint32_t target = entry->U32(4);
        // A target of exactly the high bit would point back at the root, so it does not lead on.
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
    // Without a group-icon directory, kind_ stays None and count_ stays 0.
    if (!groupNames)
        return;
    kind_ = Kind::Pe;
    groups_ = *groupNames;
    // Every group name entry counts; whether it can be read is decided per query.
    count_ = static_cast<int>(groups_.entries);

    // Without an icon directory, groups still count, but every image lookup finds nothing.
    if (iconNames) {
        iconNamesOffset_ = iconNames->offset;
        icons_.reserve(iconNames->entries);
        for (uint32_t i = 0; i < iconNames->entries; ++i) {
            const auto entry = MapRva(uint64_t{resourceBase_} + iconNames->offset + 16 + uint64_t{i} * 8, 8);
            if (!entry)
                break;
            const uint32_t id = entry->U32(0);
            const uint32_t target = entry->U32(4);
            // Keeps only numbered ids that fit 16 bits and lead to a language directory.
            if (!(id & HighBit) && id <= 0xFFFF && (target & HighBit))
                icons_.emplace_back(static_cast<uint16_t>(id), target & ~HighBit);
        }
        // The first stored entry of each id wins: a stable sort keeps stored order among equals.
        std::stable_sort(icons_.begin(), icons_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // After the stable sort, unique keeps the first pair of each run of equal ids.
        icons_.erase(std::unique(icons_.begin(), icons_.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     icons_.end());
    }
}

// Returns a view for the first section whose raw bytes hold the whole range. For example, a
// section at 0x2000 with raw offset 0x400 maps 0x2010 to file offset 0x410. A range past rawSize
// is not mapped, and TrySub can still fail on a short file.
std::optional<ByteView> IconIndex::MapRva(uint64_t rva, uint64_t length) const
{
    for (const Section& section : sections_) {
        const uint64_t start = section.virtualAddress;
        if (start <= rva && rva + length <= start + section.rawSize)
            return file_.TrySub(uint64_t{section.rawOffset} + (rva - start), length);
    }
    return std::nullopt;
}

std::optional<IconIndex::ResourceDirectory> IconIndex::ReadResourceDirectory(uint32_t offset) const
{
    const auto header = MapRva(uint64_t{resourceBase_} + offset, 16);
    if (!header)
        return std::nullopt;
    // The header's counts of named entries (at 12) and numbered entries (at 14) together give the
    // number of entries to walk.
    return ResourceDirectory{offset, uint32_t{header->U16(12)} + header->U16(14)};
}

std::optional<ByteView> IconIndex::FirstLanguageData(uint32_t languageDirectory, uint32_t parentDirectory) const
{
    // Offset 0 is the root, and the parent offset is the name level above, so either would loop.
    if (languageDirectory == 0 || languageDirectory == parentDirectory)
        return std::nullopt; // a loop
    const auto languages = ReadResourceDirectory(languageDirectory);
    if (!languages || languages->entries == 0)
        return std::nullopt;
    // Only the first language entry is used.
    const auto entry = MapRva(uint64_t{resourceBase_} + languageDirectory + 16, 8);
    if (!entry)
        return std::nullopt;
    const uint32_t target = entry->U32(4);
    if (target & HighBit)
        return std::nullopt; // a fourth level
    // A data entry holds an address and a size. The address is passed to MapRva as it stands, not
    // added to resourceBase_.
    const auto dataEntry = MapRva(uint64_t{resourceBase_} + target, 16);
    if (!dataEntry)
        return std::nullopt;
    return MapRva(dataEntry->U32(0), dataEntry->U32(4));
}

std::optional<ImageBlock> IconIndex::PeChosenBlock(int index) const
{
    // The index-th entry of the group-name directory.
    const auto entry = MapRva(uint64_t{resourceBase_} + groups_.offset + 16 + uint64_t(index) * 8, 8);
    if (!entry)
        return std::nullopt;
    const uint32_t target = entry->U32(4);
    // A leaf where a language directory belongs gives nothing.
    if (!(target & HighBit))
        return std::nullopt;
    const auto group = FirstLanguageData(target & ~HighBit, groups_.offset);
    if (!group)
        return std::nullopt;
    const auto id = ChosenIdOfGroup(*group);
    if (!id)
        return std::nullopt;
    const auto icon = FindById(icons_, *id);
    if (icon == icons_.end())
        return std::nullopt;
    const auto bytes = FirstLanguageData(icon->second, iconNamesOffset_);
    if (!bytes)
        return std::nullopt;
    return ImageBlock::Whole(*bytes);
}

// --- NE ---------------------------------------------------------------------------------------

void IconIndex::ParseNe(uint32_t headerOffset)
{
    const uint64_t table = uint64_t{headerOffset} + file_.U16(uint64_t{headerOffset} + 0x24);
    // The first word is an alignment shift applied to offsets and lengths; with shift 4, a stored
    // offset 0x20 means byte 0x200. Shifts above 15 are refused.
    const uint16_t shift = file_.U16(table);
    if (shift > 15)
        return;
    // Set before reading, so a table cut short still serves the groups read so far.
    kind_ = Kind::Ne;
    neTable_ = table;
    try {
        ReadNeTable(table + 2, shift);
    } catch (const EReadError&) {
        // a table cut short: the resources read so far stand
    }
    // Sorts by id without its high bit; the stable sort keeps stored order, so lower_bound lands
    // on the first stored image of an id.
    std::stable_sort(neIcons_.begin(), neIcons_.end(), [](const NeResource& a, const NeResource& b) {
        return (a.id & 0x7FFF) < (b.id & 0x7FFF);
    });
}

void IconIndex::ReadNeTable(uint64_t at, uint16_t shift)
{
    // Each type block moves on by at least 8 bytes, so the walk ends within the file.
    for (;;) {
        // A zero type word ends the table.
        const uint16_t type = file_.U16(at);
        if (type == 0)
            return;
        const uint16_t count = file_.U16(at + 2);
        // Each type block has an 8-byte header: type, count, and four further bytes that are
        // skipped.
        at += 8;
        for (uint32_t i = 0; i < count; ++i, at += 12) {
            // Each resource takes 12 bytes: offset at 0, length at 2, id at 6, with offset and
            // length in shifted units.
            const NeResource resource{file_.U16(at + 6), uint64_t{file_.U16(at)} << shift,
                                      uint64_t{file_.U16(at + 2)} << shift};
            if (type == NeRtGroupIcon) {
                neGroups_.push_back(resource);
                // Updated after each group, so a partial table still counts the groups already
                // read.
                count_ = static_cast<int>(neGroups_.size());
            } else if (type == NeRtIcon) {
                neIcons_.push_back(resource);
            }
        }
    }
}

std::optional<ByteView> IconIndex::NeData(const NeResource& resource) const
{
    // Lengths are padded to the alignment, so the last resource may end past the file's end.
    if (resource.offset >= file_.size())
        return std::nullopt;
    // The length is clipped to the file: offset 0x1F00 with length 0x200 in a 0x2000-byte file
    // gives 0x100 bytes.
    return file_.Sub(resource.offset, std::min<uint64_t>(resource.length, file_.size() - resource.offset));
}

std::optional<ImageBlock> IconIndex::NeChosenBlock(int index) const
{
    // Callers have already checked index against count_, which equals neGroups_.size() for NE.
    const auto group = NeData(neGroups_[static_cast<size_t>(index)]);
    if (!group)
        return std::nullopt;
    const auto id = ChosenIdOfGroup(*group);
    if (!id)
        return std::nullopt;
    // The group's id is compared with each image id's low 15 bits.
    const auto icon = std::lower_bound(neIcons_.begin(), neIcons_.end(), *id,
                                       [](const NeResource& r, uint16_t key) { return (r.id & 0x7FFF) < key; });
    if (icon == neIcons_.end() || (icon->id & 0x7FFF) != *id)
        return std::nullopt;
    const auto bytes = NeData(*icon);
    if (!bytes)
        return std::nullopt;
    return ImageBlock::Whole(*bytes);
}

// --- ICO --------------------------------------------------------------------------------------

void IconIndex::ParseIco()
{
    // Type 1 with at least one entry makes one group; anything else leaves no icons.
    if (file_.U16(2) == 1 && file_.U16(4) >= 1) {
        kind_ = Kind::Ico;
        count_ = 1;
    }
}

std::optional<ImageBlock> IconIndex::IcoChosenBlock() const
{
    const uint16_t count = file_.U16(4);
    // Uses the same 6-byte header and 16-byte entries that DecodeIconFile reads.
    const size_t chosen = ChooseIconEntry(ReadIconEntrySizes(file_, 6, count, 16), IconReference{});
    return IconFileEntryBlock(file_, 6 + chosen * 16);
}

// --- queries ----------------------------------------------------------------------------------

std::optional<ImageBlock> IconIndex::ChosenBlock(int index) const
{
    // Rejects negative indexes and any index at or past count_, so the per-kind readers need no
    // bounds check.
    if (index < 0 || index >= count_)
        return std::nullopt;
    try {
        switch (kind_) {
        case Kind::Pe: return PeChosenBlock(index);
        case Kind::Ne: return NeChosenBlock(index);
        case Kind::Ico: return IcoChosenBlock();
        case Kind::None: break;
        }
    } catch (const EReadError&) {
    }
    return std::nullopt;
}

std::optional<IconImage> IconIndex::Icon(int index) const
{
    const auto block = ChosenBlock(index);
    if (!block)
        return std::nullopt;
    return DecodeIconBlock(*block, IconSide, IconSide);
}

std::optional<IconBlockInfo> IconIndex::Describe(int index) const
{
    const auto block = ChosenBlock(index);
    if (!block)
        return std::nullopt;
    return DescribeIconBlock(*block);
}

} // namespace brisvane

// --- whole groups -----------------------------------------------------------------------------

namespace brisvane {
namespace {

// A group's entries with the image each names; nothing unless the group has at least one entry
// and all of them are there.
template <typename FindImage>
std::optional<std::vector<GroupImage>> ReadGroupImages(ByteView group, FindImage findImage)
{
    // The header must be present before the count at 4 is read.
    if (!group.Has(0, 6))
        return std::nullopt;
    const uint16_t count = group.U16(4);
    // Every entry must fit, or the group gives nothing.
    if (count == 0 || !group.Has(6, uint64_t{count} * 14))
        return std::nullopt;
    std::vector<GroupImage> images(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = 6 + uint64_t{i} * 14;
        GroupImage& image = images[i];
        // Copies the entry's first 8 bytes; bytes 8 to 11 are skipped, and the id is at 12.
        for (size_t b = 0; b < image.entry.size(); ++b)
            image.entry[b] = group.U8(at + b);
        image.id = group.U16(at + 12);
        // An id with no image keeps its entry, with an empty block.
        image.block = findImage(image.id);
    }
    return images;
}

} // namespace

ResourceName IconIndex::PeName(uint32_t nameField) const
{
    ResourceName name;
    // High bit clear: a numbered resource whose id is the low 16 bits.
    if (!(nameField & HighBit)) {
        name.id = static_cast<uint16_t>(nameField);
        return name;
    }
    // Otherwise an offset from the resource base to a length word followed by that many UTF-16
    // units; a length of 5 reads 10 bytes starting 2 bytes on.
    const uint64_t at = uint64_t{resourceBase_} + (nameField & ~HighBit);
    const auto length = MapRva(at, 2);
    // An unmapped name leaves the name empty, with neither id nor text.
    if (!length)
        return name;
    const auto text = MapRva(at + 2, uint64_t{length->U16(0)} * 2);
    if (!text)
        return name;
    name.utf16.resize(length->U16(0));
    for (size_t i = 0; i < name.utf16.size(); ++i)
        name.utf16[i] = static_cast<char16_t>(text->U16(2 * i));
    return name;
}

std::optional<IconGroup> IconIndex::PeGroup(int index) const
{
    const auto entry = MapRva(uint64_t{resourceBase_} + groups_.offset + 16 + uint64_t(index) * 8, 8);
    if (!entry)
        return std::nullopt;
    const uint32_t target = entry->U32(4);
    if (!(target & HighBit))
        return std::nullopt;
    const uint32_t languageDirectory = target & ~HighBit;
    const auto data = FirstLanguageData(languageDirectory, groups_.offset);
    if (!data)
        return std::nullopt;
    // The same image lookup PeChosenBlock makes, applied to every entry.
    auto images = ReadGroupImages(*data, [this](uint16_t id) -> std::optional<ImageBlock> {
        const auto icon = FindById(icons_, id);
        if (icon == icons_.end())
            return std::nullopt;
        const auto bytes = FirstLanguageData(icon->second, iconNamesOffset_);
        if (!bytes)
            return std::nullopt;
        return ImageBlock::Whole(*bytes);
    });
    if (!images)
        return std::nullopt;
    IconGroup group;
    group.name = PeName(entry->U32(0));
    // FirstLanguageData read this entry already.
    group.language = static_cast<uint16_t>(MapRva(uint64_t{resourceBase_} + languageDirectory + 16, 4)->U32(0));
    group.images = std::move(*images);
    return group;
}

std::optional<IconGroup> IconIndex::NeGroup(int index) const
{
    const NeResource& resource = neGroups_[static_cast<size_t>(index)];
    const auto data = NeData(resource);
    if (!data)
        return std::nullopt;
    auto images = ReadGroupImages(*data, [this](uint16_t id) -> std::optional<ImageBlock> {
        const auto icon = std::lower_bound(neIcons_.begin(), neIcons_.end(), id,
                                           [](const NeResource& r, uint16_t key) { return (r.id & 0x7FFF) < key; });
        if (icon == neIcons_.end() || (icon->id & 0x7FFF) != id)
            return std::nullopt;
        const auto bytes = NeData(*icon);
        if (!bytes)
            return std::nullopt;
        return ImageBlock::Whole(*bytes);
    });
    if (!images)
        return std::nullopt;
    IconGroup group;
    // High bit set: a numbered group. Otherwise the id is an offset from the resource table to the
    // name.
    if (resource.id & 0x8000) {
        group.name.id = static_cast<uint16_t>(resource.id & 0x7FFF);
    } else if (file_.Has(neTable_ + resource.id, 1)) {
        // A name: a length byte and the bytes, counted from the start of the resource table.
        const uint8_t length = file_.U8(neTable_ + resource.id);
        // A name running past the file's end leaves bytes empty.
        if (const auto text = file_.TrySub(neTable_ + resource.id + 1, length))
            group.name.bytes.assign(reinterpret_cast<const char*>(text->data()), text->size());
    }
    group.images = std::move(*images);
    return group;
}

std::optional<IconGroup> IconIndex::IcoGroup() const
{
    const uint16_t count = file_.U16(4);
    // All entries must fit before any is read.
    if (!file_.Has(6, uint64_t{count} * 16))
        return std::nullopt;
    IconGroup group;
    group.name.id = 1;
    group.images.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        GroupImage& image = group.images[i];
        const uint64_t at = 6 + uint64_t{i} * 16;
        for (size_t b = 0; b < image.entry.size(); ++b)
            image.entry[b] = file_.U8(at + b);
        // Ids count positions from 1.
        image.id = static_cast<uint16_t>(i + 1);
        image.block = IconFileEntryBlock(file_, at);
    }
    return group;
}

std::optional<IconGroup> IconIndex::Group(int index) const
{
    // Rejects negative indexes and any index at or past count_ before dispatching on kind_.
    if (index < 0 || index >= count_)
        return std::nullopt;
    try {
        switch (kind_) {
        case Kind::Pe: return PeGroup(index);
        case Kind::Ne: return NeGroup(index);
        case Kind::Ico: return IcoGroup();
        case Kind::None: break;
        }
    } catch (const EReadError&) {
    }
    return std::nullopt;
}

} // namespace brisvane
