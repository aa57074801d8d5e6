#pragma once
// What a file holds as icons, read by content: a PE or NE executable or library, an icon file,
// or nothing. Parsed once per file; every icon query then reads only that icon's bytes, with
// positional reads of exactly what it needs.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SectionMap.h"
#include "images/IconBlockDecoder.h"
#include "images/IconImage.h"
#include "images/ImageBlock.h"
#include "support/ByteSource.h"
#include "support/ByteView.h"

namespace brisvane {

// The name of a resource: a number, or a name as the file stores it.
struct ResourceName {
    std::optional<uint16_t> id; // a numbered resource
    std::u16string utf16;       // a PE name, as stored (UTF-16LE, possibly unpaired surrogates)
    std::string bytes;          // an NE name, as stored
};

struct GroupImage {
    std::array<uint8_t, 8> entry{};  // the directory entry's first 8 bytes: width, height, colours, reserved, planes, bit count
    uint16_t id = 0;                 // the image's resource id (for an icon file: its entry's position, from 1)
    std::optional<ImageBlock> block; // nothing when no image has that id
};

struct IconGroup {
    ResourceName name;              // for an icon file: id 1
    uint16_t language = 0;          // the first stored language; 0 for NE and icon files
    std::vector<GroupImage> images; // in group order
};

class IconIndex {
public:
    // Never throws for bad bytes: whatever cannot be read counts as no icons.
    static IconIndex Parse(std::shared_ptr<const ByteSource> file);
    // Bytes in memory that outlive the index.
    static IconIndex Parse(ByteView file);

    int Count() const { return count_; }

    // The image block of icon `index` that the choice rule picks for 32 x 32 on a true-colour
    // display, or nothing when the group or its image is missing or malformed.
    std::optional<ImageBlock> ChosenBlock(int index) const;
    // Decoded once per block: groups sharing an image cost one decoding.
    std::optional<IconImage> Icon(int index) const;
    std::optional<IconBlockInfo> Describe(int index) const;
    // The whole group: nothing when it is missing or malformed.
    std::optional<IconGroup> Group(int index) const;

private:
    enum class Kind { None, Pe, Ne, Ico };

    struct ResourceDirectory {
        uint32_t offset; // from the start of the resource data
        uint32_t entries;
    };
    struct DataSpan {
        uint64_t offset; // in the file
        uint64_t length;
    };
    struct NeResource {
        uint16_t id;
        uint64_t offset;
        uint64_t length;
    };

    uint8_t U8(uint64_t offset) const;
    uint16_t U16(uint64_t offset) const;
    uint32_t U32(uint64_t offset) const;
    std::vector<uint8_t> Bytes(const DataSpan& span) const;

    void ParsePe(uint32_t headerOffset);
    void ParseNe(uint32_t headerOffset);
    void ParseIco();
    void ReadNeTable(uint64_t at, uint16_t shift);

    std::optional<uint64_t> MapRva(uint64_t rva, uint64_t length) const;
    std::optional<ResourceDirectory> ReadResourceDirectory(uint32_t offset) const;
    // The first language under a name entry's directory (the third and last level): its id and data.
    std::optional<std::pair<uint16_t, DataSpan>> FirstLanguageData(uint32_t languageDirectory,
                                                                   uint32_t parentDirectory) const;
    // A group's bytes: its header and all of its 14-byte entries, no more.
    std::optional<std::vector<uint8_t>> GroupBytes(const DataSpan& span) const;

    std::optional<std::pair<uint32_t, uint32_t>> PeGroupEntry(int index) const; // name, target
    struct PeGroupData {
        uint32_t name;     // the name entry's name or id
        uint16_t language; // its first stored language
        std::vector<uint8_t> bytes; // the group's header and entries
    };
    std::optional<PeGroupData> PeGroupOf(int index) const;
    std::optional<ImageBlock> PeImage(uint16_t id) const;
    std::optional<ImageBlock> NeImage(uint16_t id) const;
    std::optional<ImageBlock> PeChosenBlock(int index) const;
    std::optional<ImageBlock> NeChosenBlock(int index) const;
    std::optional<ImageBlock> IcoChosenBlock() const;
    std::optional<IconGroup> PeGroup(int index) const;
    std::optional<IconGroup> NeGroup(int index) const;
    std::optional<IconGroup> IcoGroup() const;
    std::optional<DataSpan> NeData(const NeResource& resource) const;
    // The entries of a group whose header and entries are all there, each with its image.
    using ImageById = std::optional<ImageBlock> (IconIndex::*)(uint16_t) const;
    std::vector<GroupImage> GroupImagesOf(ByteView group, ImageById image) const;
    // Runs the query of the file's kind; nothing for an index out of range or a read cut short.
    template <typename Result, typename Pe, typename Ne, typename Ico>
    std::optional<Result> ForIndex(int index, Pe pe, Ne ne, Ico ico) const;
    ImageBlock BlockOf(const DataSpan& span) const;

    std::shared_ptr<const ByteSource> file_;
    Kind kind_ = Kind::None;
    int count_ = 0;

    // PE
    SectionMap sections_;
    uint32_t resourceBase_ = 0;
    ResourceDirectory groups_{};
    uint32_t iconNamesOffset_ = 0;
    std::vector<std::pair<uint16_t, uint32_t>> icons_; // RT_ICON id -> its language directory, sorted by id

    // NE
    uint64_t neTable_ = 0;
    std::vector<NeResource> neGroups_;
    std::vector<NeResource> neIcons_; // sorted by id, first stored of each id

    // Decoded icons by block offset; bounded, since only repeats pay off.
    mutable std::map<std::pair<uint64_t, uint64_t>, std::optional<IconImage>> decoded_;
};

} // namespace brisvane
