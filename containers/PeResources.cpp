/*
 * Finds the icon resources of a PE image and reads them on demand. ReadTree takes the COFF header
 * after the signature, finds the resource table's RVA among the optional header's data directories
 * and loads the section table into a SectionMap. Read then runs FindTypes, which keeps the
 * RT_GROUP_ICON name directory and an id-sorted list of RT_ICON language directories. Each later
 * lookup walks from resourceBase_ through ReadDirectory and EntryOf, which map every RVA with
 * MapRva, down to FirstLanguageData, which yields one language's data span.
 */
#include "PeResources.h"

#include <algorithm>

namespace brisvane {
namespace {

// The layouts this reader takes its fields from, by their names in the Windows headers.
namespace CoffHeader { // IMAGE_FILE_HEADER
// Field offsets within each structure, in bytes; each Size is the whole structure's length, used
// to step through an array or to reach what follows it.
constexpr uint64_t NumberOfSections = 2;
constexpr uint64_t SizeOfOptionalHeader = 16;
constexpr uint64_t Size = 20; // the optional header follows
} // namespace CoffHeader

namespace PeOptionalHeader { // IMAGE_OPTIONAL_HEADER32 and IMAGE_OPTIONAL_HEADER64
constexpr uint64_t Magic = 0;
constexpr uint16_t Pe32Magic = 0x10B;     // IMAGE_NT_OPTIONAL_HDR32_MAGIC
constexpr uint16_t Pe32PlusMagic = 0x20B; // IMAGE_NT_OPTIONAL_HDR64_MAGIC
constexpr uint64_t NumberOfRvaAndSizes32 = 92;
constexpr uint64_t DataDirectory32 = 96;
constexpr uint64_t NumberOfRvaAndSizes64 = 108;
constexpr uint64_t DataDirectory64 = 112;
} // namespace PeOptionalHeader

namespace PeDataDirectory { // IMAGE_DATA_DIRECTORY
constexpr uint64_t VirtualAddress = 0;
constexpr uint64_t Size = 8;
constexpr uint32_t ResourceTable = 2; // IMAGE_DIRECTORY_ENTRY_RESOURCE
} // namespace PeDataDirectory

namespace PeSectionHeader { // IMAGE_SECTION_HEADER
constexpr uint64_t VirtualAddress = 12;
constexpr uint64_t SizeOfRawData = 16;
constexpr uint64_t PointerToRawData = 20;
constexpr uint64_t Size = 40;
} // namespace PeSectionHeader

namespace ResourceDirectoryTable { // IMAGE_RESOURCE_DIRECTORY
constexpr uint64_t NumberOfNamedEntries = 12;
constexpr uint64_t NumberOfIdEntries = 14;
constexpr uint64_t Size = 16; // the entries follow
} // namespace ResourceDirectoryTable

namespace ResourceDirectoryEntry { // IMAGE_RESOURCE_DIRECTORY_ENTRY
constexpr uint64_t Name = 0;         // an id, or with the high bit a name's offset
constexpr uint64_t OffsetToData = 4; // data, or with the high bit a subdirectory's offset
constexpr uint64_t Size = 8;
} // namespace ResourceDirectoryEntry

namespace ResourceDataEntry { // IMAGE_RESOURCE_DATA_ENTRY
constexpr uint64_t OffsetToData = 0; // an RVA, unlike the directory's offsets
constexpr uint64_t DataSize = 4;
constexpr uint64_t Size = 16;
} // namespace ResourceDataEntry

namespace ResourceDirectoryString { // IMAGE_RESOURCE_DIR_STRING_U
constexpr uint64_t Length = 0; // in UTF-16 units
constexpr uint64_t NameString = 2;
} // namespace ResourceDirectoryString

// Type ids found in the root directory's entries; HighBit marks a string offset in an entry's name
// or a subdirectory offset in its target.
constexpr uint32_t RtIcon = 3;
constexpr uint32_t RtGroupIcon = 14;
constexpr uint32_t HighBit = 0x80000000;

// The resource table's RVA, from the optional header's data directories; nothing without one.
std::optional<uint32_t> ResourceTableRva(const ByteSource& file, uint64_t optional)
{
    uint64_t directories = 0;
    uint32_t directoryCount = 0;
    // PE32+ places the directory count and the array 16 bytes later than PE32; any other magic
    // means no resource table is looked for.
    switch (file.U16(optional + PeOptionalHeader::Magic)) {
    case PeOptionalHeader::Pe32Magic:
        directoryCount = file.U32(optional + PeOptionalHeader::NumberOfRvaAndSizes32);
        directories = optional + PeOptionalHeader::DataDirectory32;
        break;
    case PeOptionalHeader::Pe32PlusMagic:
        directoryCount = file.U32(optional + PeOptionalHeader::NumberOfRvaAndSizes64);
        directories = optional + PeOptionalHeader::DataDirectory64;
        break;
    default:
        return std::nullopt;
    }
    // The resource directory is the entry at index 2, so a count of 2 or less means the header
    // does not list it.
    if (directoryCount <= PeDataDirectory::ResourceTable)
        return std::nullopt;
    // For PE32 this reads at optional + 96 + 2 × 8 = optional + 112, the resource entry's
    // VirtualAddress.
    const uint32_t rva = file.U32(directories + PeDataDirectory::ResourceTable * PeDataDirectory::Size +
                                  PeDataDirectory::VirtualAddress);
    // A zero RVA marks an unused directory entry.
    if (rva == 0)
        return std::nullopt;
    return rva;
}

// The section table, read in one piece; nothing when the file does not hold all of it.
std::optional<SectionMap> ReadSections(const ByteSource& file, uint64_t table, uint16_t count)
{
    // Checked before reading, so a table cut short yields no map at all rather than a partial one;
    // the largest table is 65535 × 40 bytes.
    if (!file.Has(table, uint64_t{count} * PeSectionHeader::Size))
        return std::nullopt;
    const std::vector<uint8_t> bytes = file.Bytes(table, size_t{count} * PeSectionHeader::Size);
    const ByteView view(bytes);
    std::vector<PeSection> sections;
    sections.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = uint64_t{i} * PeSectionHeader::Size;
        sections.push_back({view.U32(at + PeSectionHeader::VirtualAddress), view.U32(at + PeSectionHeader::SizeOfRawData),
                            view.U32(at + PeSectionHeader::PointerToRawData)});
    }
    return SectionMap(std::move(sections));
}

} // namespace

PeResources::PeResources(std::shared_ptr<const ByteSource> file, SectionMap sections, uint32_t resourceBase)
    : ExecutableGroups(std::move(file)), sections_(std::move(sections)), resourceBase_(resourceBase)
{
}

std::unique_ptr<PeResources> PeResources::ReadTree(std::shared_ptr<const ByteSource> file, uint32_t headerOffset)
{
    // headerOffset is widened first so that adding the signature size cannot wrap at 32 bits.
    const uint64_t coff = uint64_t{headerOffset} + PeSignatureSize; // the COFF file header follows
    const uint16_t sectionCount = file->U16(coff + CoffHeader::NumberOfSections);
    const uint16_t optionalSize = file->U16(coff + CoffHeader::SizeOfOptionalHeader);
    const uint64_t optional = coff + CoffHeader::Size;
    // Without a resource directory there is no tree, and the section table is not read.
    const auto resourceBase = ResourceTableRva(*file, optional);
    if (!resourceBase)
        return nullptr;
    // The section table follows the optional header at the size the COFF header states, so
    // optional fields beyond the ones read here are stepped over.
    auto sections = ReadSections(*file, optional + optionalSize, sectionCount);
    if (!sections)
        return nullptr;
    return std::unique_ptr<PeResources>(new PeResources(std::move(file), std::move(*sections), *resourceBase));
}

std::unique_ptr<PeResources> PeResources::Read(std::shared_ptr<const ByteSource> file, uint32_t headerOffset)
{
    auto pe = ReadTree(std::move(file), headerOffset);
    // ReadTree alone accepts a tree without icon groups; Read also requires FindTypes to find the
    // RT_GROUP_ICON name directory.
    if (!pe || !pe->FindTypes())
        return nullptr;
    return pe;
}

bool PeResources::FindTypes()
{
    // Offset 0, relative to resourceBase_, is the root: the type level.
    const auto types = ReadDirectory(0);
    if (!types)
        return false;
    // The first type entry with each id decides; only subdirectories lead on, and a loop back
    // to the type level is refused.
    std::optional<Directory> groupNames;
    std::optional<Directory> iconNames;
    bool groupsSeen = false;
    bool iconsSeen = false;
    for (uint32_t i = 0; i < types->entries && !(groupsSeen && iconsSeen); ++i) {
        const auto entry = EntryOf(0, i);
        if (!entry)
            break;
        // A target with the high bit is a subdirectory; an offset of 0 would be the root again.
        const bool leadsOn = (entry->target & HighBit) && (entry->target & ~HighBit) != 0;
        if (entry->name == RtGroupIcon && !groupsSeen) {
            groupsSeen = true;
            if (leadsOn)
                groupNames = ReadDirectory(entry->target & ~HighBit);
        } else if (entry->name == RtIcon && !iconsSeen) {
            iconsSeen = true;
            if (leadsOn)
                iconNames = ReadDirectory(entry->target & ~HighBit);
        }
    }
    // Without a readable group directory the file counts as having no icons, even when RT_ICON
    // entries exist.
    if (!groupNames)
        return false;
    groups_ = *groupNames;
    // Icons are optional: without them the groups still list, but ImageOf finds nothing because
    // icons_ stays empty.
    if (iconNames)
        ReadIconIds(*iconNames);
    return true;
}

void PeResources::ReadIconIds(const Directory& iconNames)
{
    // Kept as the parent offset for FirstLanguageData, so that a language directory pointing back
    // at this name level is refused.
    iconNamesOffset_ = iconNames.offset;
    icons_.reserve(iconNames.entries);
    try {
        for (uint32_t i = 0; i < iconNames.entries; ++i) {
            const auto entry = EntryOf(iconNames.offset, i);
            if (!entry)
                break;
            // Only numeric ids that fit 16 bits and lead to a language directory are kept, since
            // images are looked up by a 16-bit id.
            if (!(entry->name & HighBit) && entry->name <= 0xFFFF && (entry->target & HighBit))
                icons_.emplace_back(static_cast<uint16_t>(entry->name), entry->target & ~HighBit);
        }
    } catch (const EReadError&) {
        // a file cut short while it is read: the entries read so far stand
    }
    // The first stored entry of each id wins: a stable sort keeps stored order among equals.
    std::stable_sort(icons_.begin(), icons_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Example: stored ids 5, 2, 5 sort to 2, 5, 5 with the first 5 ahead, and unique drops the
    // second, leaving one entry per id for the binary search in ImageWith.
    icons_.erase(std::unique(icons_.begin(), icons_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 icons_.end());
}

std::optional<uint64_t> PeResources::MapRva(uint64_t rva, uint64_t length) const
{
    const auto offset = sections_.FileOffset(rva, length);
    // FileOffset only shows that the span lies within a section's raw data; the file may still end
    // before it, so both checks are needed.
    if (!offset || !file_->Has(*offset, length))
        return std::nullopt;
    return offset;
}

std::optional<PeResources::Directory> PeResources::ReadDirectory(uint32_t offset) const
{
    // Directory offsets are relative to the resource table, so the base is added before mapping;
    // the 16-byte header must be wholly present.
    const auto header = MapRva(uint64_t{resourceBase_} + offset, ResourceDirectoryTable::Size);
    if (!header)
        return std::nullopt;
    // Named and id entries share one array, so their sum is the entry count; widening to 32 bits
    // keeps 65535 + 65535 from wrapping.
    return Directory{offset, uint32_t{file_->U16(*header + ResourceDirectoryTable::NumberOfNamedEntries)} +
                                 file_->U16(*header + ResourceDirectoryTable::NumberOfIdEntries)};
}

std::optional<PeResources::DirectoryEntry> PeResources::EntryOf(uint32_t directoryOffset, uint64_t index) const
{
    // Entry i lies after the 16-byte header at 8 bytes each: entry 3 of a directory at 0x40 is
    // read at resourceBase_ + 0x40 + 16 + 24.
    const auto entry = MapRva(uint64_t{resourceBase_} + directoryOffset + ResourceDirectoryTable::Size +
                                  index * ResourceDirectoryEntry::Size,
                              ResourceDirectoryEntry::Size);
    if (!entry)
        return std::nullopt;
    return DirectoryEntry{file_->U32(*entry + ResourceDirectoryEntry::Name),
                          file_->U32(*entry + ResourceDirectoryEntry::OffsetToData)};
}

std::optional<std::pair<uint16_t, FileSpan>> PeResources::FirstLanguageData(uint32_t languageDirectory,
                                                                            uint32_t parentDirectory,
                                                                            std::optional<uint16_t> language) const
{
    // Offset 0 is the root and parentDirectory is the name level above, so pointing at either
    // would walk back up the tree.
    if (languageDirectory == 0 || languageDirectory == parentDirectory)
        return std::nullopt; // a loop
    const auto languages = ReadDirectory(languageDirectory);
    if (!languages || languages->entries == 0)
        return std::nullopt;
    std::optional<DirectoryEntry> entry;
    // Without a language the first stored entry is taken, whatever its id.
    if (!language) {
        entry = EntryOf(languageDirectory, 0);
    } else {
        // Only the low 16 bits of each entry's name are compared; the scan stops at MaxLanguages
        // entries or at the first one that cannot be mapped.
        for (uint32_t i = 0; i < std::min(languages->entries, MaxLanguages) && !entry; ++i) {
            const auto candidate = EntryOf(languageDirectory, i);
            if (!candidate)
                break;
            if (static_cast<uint16_t>(candidate->name) == *language)
                entry = candidate;
        }
    }
    if (!entry)
        return std::nullopt;
    if (entry->target & HighBit)
        return std::nullopt; // a fourth level
    const auto dataEntry = MapRva(uint64_t{resourceBase_} + entry->target, ResourceDataEntry::Size);
    if (!dataEntry)
        return std::nullopt;
    const uint32_t rva = file_->U32(*dataEntry + ResourceDataEntry::OffsetToData);
    const uint32_t size = file_->U32(*dataEntry + ResourceDataEntry::DataSize);
    // The data RVA is mapped as it is, without resourceBase_; its stated size must lie within one
    // section's raw data and within the file, or the resource is dropped rather than cut.
    const auto data = MapRva(rva, size);
    if (!data)
        return std::nullopt;
    return std::make_pair(static_cast<uint16_t>(entry->name), FileSpan{*data, size});
}

std::optional<StoredGroup> PeResources::StoredGroupAt(int index) const
{
    return StoredGroupWith(index, std::nullopt);
}

std::optional<StoredGroup> PeResources::StoredGroupIn(int index, uint16_t language) const
{
    return StoredGroupWith(index, language);
}

std::optional<StoredGroup> PeResources::StoredGroupWith(int index, std::optional<uint16_t> language) const
{
    // A group is an entry of the name directory found by FindTypes; only an entry leading to a
    // language directory can have data.
    const auto entry = EntryOf(groups_.offset, static_cast<uint64_t>(index));
    if (!entry || !(entry->target & HighBit))
        return std::nullopt;
    const auto data = FirstLanguageData(entry->target & ~HighBit, groups_.offset, language);
    if (!data)
        return std::nullopt;
    // The name key is the entry's raw name field, high bit included, so NameOf can later tell an
    // id from a string offset.
    return StoredGroup{data->second, data->first, entry->name};
}

std::optional<uint32_t> PeResources::NameKeyAt(int index) const
{
    const auto entry = EntryOf(groups_.offset, static_cast<uint64_t>(index));
    return entry ? std::optional<uint32_t>(entry->name) : std::nullopt;
}

std::vector<uint16_t> PeResources::Languages(int index) const
{
    // Each language once, as the lookup by language finds it: the first entry of each, among
    // the first MaxLanguages. A group without data in its first language lists none, as before.
    std::vector<uint16_t> languages;
    const auto entry = EntryOf(groups_.offset, static_cast<uint64_t>(index));
    // Checked through StoredGroupAt so that this list and the unfiltered lookup agree: a group
    // whose first language has no data reports no languages.
    if (!entry || !(entry->target & HighBit) || !StoredGroupAt(index))
        return languages;
    const uint32_t directory = entry->target & ~HighBit;
    const auto stored = ReadDirectory(directory);
    // stored is tested in the loop condition, so an unreadable language directory gives an empty
    // list.
    for (uint32_t i = 0; stored && i < std::min(stored->entries, MaxLanguages); ++i) {
        const auto language = EntryOf(directory, i);
        if (!language)
            break;
        const auto id = static_cast<uint16_t>(language->name);
        // A linear search is enough for at most MaxLanguages ids; a repeated id keeps its first
        // place, as the first-match lookup in FirstLanguageData would find it.
        if (std::find(languages.begin(), languages.end(), id) == languages.end())
            languages.push_back(id);
    }
    return languages;
}

std::optional<ResourceName> PeResources::NameOf(uint32_t nameKey) const
{
    ResourceName name;
    // Without the high bit the key is an id, of which the low 16 bits are kept.
    if (!(nameKey & HighBit)) {
        name.id = static_cast<uint16_t>(nameKey);
        return name;
    }
    // A name: a length in UTF-16 units, then the units, from the start of the resource data.
    const uint64_t at = uint64_t{resourceBase_} + (nameKey & ~HighBit);
    // Example: a name of 5 units reads 2 bytes of length at its offset, then 10 bytes of text
    // after them; both spans must map, or no name is returned.
    const auto length = MapRva(at + ResourceDirectoryString::Length, 2);
    if (!length)
        return std::nullopt;
    const uint16_t units = file_->U16(*length);
    const auto text = MapRva(at + ResourceDirectoryString::NameString, uint64_t{units} * 2);
    if (!text)
        return std::nullopt;
    // The units are read from one copy of the span and kept as raw UTF-16 code units, without
    // conversion.
    const std::vector<uint8_t> raw = file_->Bytes(*text, size_t{units} * 2);
    const ByteView view(raw);
    for (size_t i = 0; i < units; ++i)
        name.utf16.push_back(static_cast<char16_t>(view.U16(2 * i)));
    return name;
}

std::optional<ImageBlock> PeResources::ImageOf(uint16_t id) const
{
    return ImageWith(id, std::nullopt);
}

std::optional<ImageBlock> PeResources::ImageIn(uint16_t id, uint16_t language) const
{
    // As Windows loads a group's images: in the group's language where the image has it.
    if (auto block = ImageWith(id, language))
        return block;
    // Falling back to the first stored language means that an image missing in the group's
    // language is still found.
    return ImageWith(id, std::nullopt);
}

std::optional<ImageBlock> PeResources::ImageWith(uint16_t id, std::optional<uint16_t> language) const
{
    // After ReadIconIds, icons_ is sorted and holds one entry per id, so lower_bound either lands
    // on the id or shows that it is absent.
    const auto icon = std::lower_bound(icons_.begin(), icons_.end(), id,
                                       [](const auto& entry, uint16_t key) { return entry.first < key; });
    if (icon == icons_.end() || icon->first != id)
        return std::nullopt;
    // Passing the RT_ICON name level's offset as the parent refuses a language directory that
    // leads back to that level.
    const auto data = FirstLanguageData(icon->second, iconNamesOffset_, language);
    if (!data)
        return std::nullopt;
    return BlockOf(data->second);
}

// --- resources of other types ---------------------------------------------------------------

std::vector<StoredGroup> PeResources::EntriesOfType(uint32_t type) const
{
    std::vector<StoredGroup> found;
    try {
        // The tree is read again from the root on each call, so this also works on a tree from
        // ReadTree that has no icon groups.
        const auto types = ReadDirectory(0);
        if (!types)
            return found;
        // The first type entry with the id decides, as for the icons.
        std::optional<DirectoryEntry> typeEntry;
        for (uint32_t i = 0; i < types->entries && !typeEntry; ++i) {
            const auto entry = EntryOf(0, i);
            if (!entry)
                return found;
            // Compared as the full 32-bit field, so a type below 0x80000000 cannot match a named
            // type entry.
            if (entry->name == type)
                typeEntry = entry;
        }
        // Offset 0 is the root itself and is refused as a loop.
        if (!typeEntry || !(typeEntry->target & HighBit) || (typeEntry->target & ~HighBit) == 0)
            return found;
        const uint32_t namesOffset = typeEntry->target & ~HighBit;
        const auto names = ReadDirectory(namesOffset);
        if (!names)
            return found;
        for (uint32_t i = 0; i < names->entries; ++i) {
            const auto entry = EntryOf(namesOffset, i);
            if (!entry)
                break;
            // An entry holding data directly, without a language level, is skipped.
            if (!(entry->target & HighBit))
                continue;
            // namesOffset is passed as the parent so that a language directory leading back to the
            // name level is refused; the first stored language is taken.
            const auto data = FirstLanguageData(entry->target & ~HighBit, namesOffset);
            if (data)
                found.push_back(StoredGroup{data->second, data->first, entry->name});
        }
    } catch (const EReadError&) {
        // a file cut short while it is read: the entries read so far stand
    }
    return found;
}

} // namespace brisvane
