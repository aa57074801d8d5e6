#pragma once
// What icon directories share, in icon files and in executables' groups: the group entry's layout
// (the header's and the file entry's lie below, beside the writer), the entries' sizes for the choice rule, an icon file entry's image block, the one
// reading of a group resource for PE and NE files alike, and an icon file as a container.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ChooseIconEntry.h"
#include "ContainerGroup.h"
#include "images/IconDirectoryLayout.h"
#include "images/ImageBlock.h"
#include "support/ByteSource.h"
#include "support/ByteView.h"

namespace brisvane {

// GRPICONDIRENTRY, in an executable's group resource.
namespace GroupEntry {
constexpr uint64_t Id = 12; // nId: the RT_ICON resource holding the image
constexpr uint64_t Size = 14;
} // namespace GroupEntry

// Width byte, height byte and colour word of `count` entries of `entrySize` bytes from `first`.
// Throws EReadError when they are not all there.
std::vector<IconEntrySize> ReadIconEntrySizes(ByteView directory, uint64_t first, uint32_t count,
                                              uint32_t entrySize);

// The block an icon file's 16-byte entry at `entry` of `directory` names in `file`: its size and
// offset as stored; a block running past the end of the file reads zeros there. A bitmap whose
// stated size falls short of its colour rows is taken at its whole extent (header, table, colour
// and mask rows) where the file holds that, its size corrected.
ImageBlock IconFileEntryBlock(const std::shared_ptr<const ByteSource>& file, ByteView directory, uint64_t entry);

// Bytes of a file.
struct FileSpan {
    uint64_t offset;
    uint64_t length;
};

// A group resource as an executable stores it: where its bytes lie, its first stored language
// (0 where the format has none) and what its format finds the group's name by.
struct StoredGroup {
    FileSpan data;
    uint16_t language;
    uint32_t nameKey;
};

// PE and NE files both store a group as a directory whose entries name their images by resource
// id; only where the groups, names and images lie differs, and that is all a format answers.
// Many groups may name one group resource and many entries one image: the choice made in a group
// resource and where an id's image lies are found once per file.
class ExecutableGroups : public IconContainer {
public:
    std::optional<ImageBlock> ChosenBlock(int index) const final;
    std::optional<IconGroup> Group(int index) const final;
    std::vector<uint16_t> Languages(int index) const override;
    std::optional<IconGroup> GroupIn(int index, uint16_t language) const final;
    std::optional<ImageBlock> ChosenBlockIn(int index, uint16_t language) const final;
    ResourceName NameAt(int index) const final;

protected:
    explicit ExecutableGroups(std::shared_ptr<const ByteSource> file) : file_(std::move(file)) {}

    // Group `index`, or nothing when the format gives it no data.
    virtual std::optional<StoredGroup> StoredGroupAt(int index) const = 0;
    // The name a group's name key gives, or nothing when it lies outside the file.
    virtual std::optional<ResourceName> NameOf(uint32_t nameKey) const = 0;
    // The image with resource id `id`, or nothing when there is none.
    virtual std::optional<ImageBlock> ImageOf(uint16_t id) const = 0;
    // Group `index` as stored in `language`; a format without languages stores 0 alone.
    virtual std::optional<StoredGroup> StoredGroupIn(int index, uint16_t language) const
    {
        auto stored = StoredGroupAt(index);
        return stored && stored->language == language ? stored : std::nullopt;
    }
    // The image with resource id `id` in `language`, else in its first stored language.
    virtual std::optional<ImageBlock> ImageIn(uint16_t id, uint16_t) const { return ImageOf(id); }
    // What group `index` is named by, whatever its data; nothing when its entry cannot be read.
    virtual std::optional<uint32_t> NameKeyAt(int index) const
    {
        const auto stored = StoredGroupAt(index);
        return stored ? std::optional<uint32_t>(stored->nameKey) : std::nullopt;
    }

    ImageBlock BlockOf(const FileSpan& span) const { return ImageBlock(file_, span.offset, span.length, span.length); }

    std::shared_ptr<const ByteSource> file_;

private:
    // ImageOf, remembered by id (at most 65 536 of them).
    std::optional<ImageBlock> ImageWithId(uint16_t id) const;
    std::optional<ImageBlock> ImageWithId(uint16_t id, std::optional<uint16_t> language) const;
    // The group a stored group resource makes, its images in `language` (nothing: the first stored).
    std::optional<IconGroup> GroupOf(const StoredGroup& stored, std::optional<uint16_t> language) const;
    std::optional<ImageBlock> ChosenBlockOf(const StoredGroup& stored, std::optional<uint16_t> language) const;

    mutable std::map<uint16_t, std::optional<ImageBlock>> images_;
    mutable std::map<std::pair<uint16_t, uint16_t>, std::optional<ImageBlock>> imagesIn_; // by id and language
    // The id the choice rule picks in the group resource at (offset, length); nothing for a group
    // without a complete set of entries.
    mutable std::map<std::pair<uint64_t, uint64_t>, std::optional<uint16_t>> chosenIds_;
};

// Whether an icon or cursor file's directory holds up when nothing but its content says what the
// file is (the walks that read every file): its reserved word is 0, it declares an entry, and the
// first entry's image starts inside the file. The count rule's type word alone takes any file
// with 01 00 at offset 2. Never throws: a file too short for the first entry does not hold up.
bool DirectoryHoldsUp(const ByteSource& file);

// An icon file holds one icon: its directory is the group.
class IconFileIcons : public IconContainer {
public:
    // Nothing unless the file is an icon file with at least one entry; EReadError for fewer than 6 bytes.
    static std::unique_ptr<IconFileIcons> Read(std::shared_ptr<const ByteSource> file);

    int Count() const override { return 1; }
    std::optional<ImageBlock> ChosenBlock(int index) const override;
    std::optional<IconGroup> Group(int index) const override;

private:
    explicit IconFileIcons(std::shared_ptr<const ByteSource> file) : file_(std::move(file)) {}
    std::vector<uint8_t> Directory() const; // the header and every entry it counts, or EReadError

    std::shared_ptr<const ByteSource> file_;
};

} // namespace brisvane
