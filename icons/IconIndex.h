#pragma once
// What a file holds as icons, read by content: a PE or NE executable or library, an icon file,
// or nothing. Parsed once per file; every icon query then reads only that icon's bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ByteView.h"
#include "IconBlockDecoder.h"
#include "IconImage.h"
#include "ImageBlock.h"

namespace brisvane {

struct ResourceName {
    std::optional<uint16_t> id;  // a numbered resource
    std::u16string utf16;        // a PE name, as stored (UTF-16LE, possibly unpaired surrogates)
    std::string bytes;           // an NE name, as stored
};
struct GroupImage {
    std::array<uint8_t, 8> entry{};   // the directory entry's first 8 bytes (width, height, colours, reserved, planes, bit count)
    uint16_t id = 0;                  // the image's resource id (for an .ico: its entry's position, from 1)
    std::optional<ImageBlock> block;  // nothing when no image has that id
};
struct IconGroup {
    ResourceName name;       // for an .ico input: id 1
    uint16_t language = 0;   // the first stored language; 0 for NE and .ico
    std::vector<GroupImage> images;  // in group order
};

class IconIndex {
public:
    // Never throws for bad bytes: whatever cannot be read counts as no icons.
    static IconIndex Parse(ByteView file);

    int Count() const { return count_; }

    // The image block of icon `index` that the choice rule picks for 32 x 32 on a true-colour
    // display, or nothing when the group or its image is missing or malformed.
    std::optional<ImageBlock> ChosenBlock(int index) const;
    std::optional<IconImage> Icon(int index) const;
    std::optional<IconBlockInfo> Describe(int index) const;
    // Group `index` whole: its name, language and every entry with the image it names.
    // Nothing when the group is missing or malformed.
    std::optional<IconGroup> Group(int index) const;

private:
    enum class Kind { None, Pe, Ne, Ico };

    struct Section {
        uint32_t virtualAddress;
        uint32_t rawSize;
        uint32_t rawOffset;
    };
    struct ResourceDirectory {
        uint32_t offset; // from the start of the resource data
        uint32_t entries;
    };
    struct NeResource {
        uint16_t id;
        uint64_t offset;
        uint64_t length;
    };

    void ParsePe(uint32_t headerOffset);
    void ParseNe(uint32_t headerOffset);
    void ParseIco();
    void ReadNeTable(uint64_t at, uint16_t shift);

    std::optional<ByteView> MapRva(uint64_t rva, uint64_t length) const;
    std::optional<ResourceDirectory> ReadResourceDirectory(uint32_t offset) const;
    // The data of the first language under a name entry's directory (the third and last level).
    std::optional<ByteView> FirstLanguageData(uint32_t languageDirectory, uint32_t parentDirectory) const;

    std::optional<ImageBlock> PeChosenBlock(int index) const;
    std::optional<ImageBlock> NeChosenBlock(int index) const;
    std::optional<ImageBlock> IcoChosenBlock() const;
    std::optional<ByteView> NeData(const NeResource& resource) const;

    std::optional<IconGroup> PeGroup(int index) const;
    std::optional<IconGroup> NeGroup(int index) const;
    std::optional<IconGroup> IcoGroup() const;
    ResourceName PeName(uint32_t nameField) const;

    ByteView file_;
    Kind kind_ = Kind::None;
    int count_ = 0;

    // PE
    std::vector<Section> sections_;
    uint32_t resourceBase_ = 0;
    ResourceDirectory groups_{};
    uint32_t iconNamesOffset_ = 0;
    std::vector<std::pair<uint16_t, uint32_t>> icons_; // RT_ICON id -> its language directory, sorted by id

    // NE
    std::vector<NeResource> neGroups_;
    std::vector<NeResource> neIcons_; // sorted by id, first stored of each id
    uint64_t neTable_ = 0;            // where names' offsets count from
};

} // namespace brisvane
