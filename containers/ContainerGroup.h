#pragma once
// What every container yields for an icon group, and the queries every container answers: an
// executable's resource groups and an icon file's one directory alike.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/BlockDescriptions.h"
#include "images/ImageBlock.h"

namespace brisvane {

// The name of a resource: a number, or a name as the file stores it.
struct ResourceName {
    std::optional<uint16_t> id; // a numbered resource
    std::u16string utf16;       // a PE name, as stored (UTF-16LE, possibly unpaired surrogates)
    std::string bytes;          // an NE name, as stored
    bool unreadable = false;    // a name whose string lies outside the file: none of the above
};

struct GroupImage {
    std::array<uint8_t, 8> entry{};  // the directory entry's first 8 bytes: width, height, colours, reserved, planes, bit count
    uint16_t id = 0;                 // the image's resource id (for an icon file: its entry's position, from 1)
    std::optional<ImageBlock> block; // nothing when no image has that id
};

// More entries than any real icon holds (they stop near 20). A group, or an icon file, declaring
// more is refused by the listing, the exports and the thumbnail: its images are not read, so one
// group costs a bounded amount whatever it declares. The icon query still chooses among them all.
constexpr uint32_t MaxGroupEntries = 256;

struct IconGroup {
    ResourceName name;              // for an icon file: id 1
    uint16_t language = 0;          // the first stored language; 0 for NE and icon files
    std::vector<GroupImage> images; // in group order
    uint32_t refusedCount = 0;      // the count declared by a group of more than MaxGroupEntries; no images then
    // The file's block descriptions, shared by its groups; nothing: each block is described afresh.
    std::shared_ptr<BlockDescriptions> descriptions;
};

// The image's block described (DescribeIconBlock), once per block of the file where the group
// carries the file's descriptions; nothing without a block.
inline std::optional<IconBlockInfo> DescribeImage(const IconGroup& group, const GroupImage& image)
{
    if (!image.block)
        return std::nullopt;
    return group.descriptions ? group.descriptions->Describe(*image.block) : DescribeIconBlock(*image.block);
}

// Why a group is refused ("group of 300 entries, above the limit of 256"), or empty.
inline std::string GroupRefusal(const IconGroup& group)
{
    if (group.refusedCount == 0)
        return {};
    return "group of " + std::to_string(group.refusedCount) + " entries, above the limit of " +
           std::to_string(MaxGroupEntries);
}

// A container the index recognised. Queries take an index below Count() and may throw
// EReadError for a file cut short since it was parsed.
class IconContainer {
public:
    virtual ~IconContainer() = default;
    virtual int Count() const = 0;
    // The block the choice rule picks for 32 x 32 on a true-colour display.
    virtual std::optional<ImageBlock> ChosenBlock(int index) const = 0;
    virtual std::optional<IconGroup> Group(int index) const = 0;

    // The languages group `index` is stored in, first stored first, each once; {0} where the
    // format has none.
    virtual std::vector<uint16_t> Languages(int) const { return {0}; }
    // Group `index` in `language` (its images too, where they are stored in it), or nothing when
    // it has no such language. Only an executable's resources have languages besides 0.
    virtual std::optional<IconGroup> GroupIn(int index, uint16_t language) const
    {
        return language == 0 ? Group(index) : std::nullopt;
    }
    virtual std::optional<ImageBlock> ChosenBlockIn(int index, uint16_t language) const
    {
        return language == 0 ? ChosenBlock(index) : std::nullopt;
    }
    // The name of group `index`, unreadable when its string lies outside the file; an icon file's
    // one group is id 1.
    virtual ResourceName NameAt(int) const
    {
        ResourceName name;
        name.id = 1;
        return name;
    }
};

} // namespace brisvane
