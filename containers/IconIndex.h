#pragma once
// What a file holds as icons, read by content: a PE or NE executable or library, an icon file,
// or nothing. Parsed once per file; every icon query then reads only that icon's bytes, with
// positional reads of exactly what it needs.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "ContainerGroup.h"
#include "images/BlockDescriptions.h"
#include "images/IconBlockDecoder.h"
#include "images/IconImage.h"
#include "images/ImageBlock.h"
#include "support/ByteSource.h"
#include "support/ByteView.h"

namespace brisvane {

// What the first bytes of a file say it is. An executable whose headers are cut short is none.
enum class FileKind {
    None,     // neither an executable nor an icon file
    Pe,       // a Win32 or Win64 executable or library
    Ne,       // a 16-bit Windows executable or library
    IconFile, // an icon file, or a bare PNG read as one
    Linear,   // an LE or LX executable (a VxD, OS/2): no Windows resources to read
};

class IconIndex {
public:
    // Never throws for bad bytes: whatever cannot be read counts as no icons.
    static IconIndex Parse(std::shared_ptr<const ByteSource> file);
    // Bytes in memory that outlive the index.
    static IconIndex Parse(ByteView file);

    int Count() const { return count_; }
    FileKind Kind() const { return kind_; }
    // The kind where nothing but the content says what the file is: an icon file whose directory
    // does not hold up (DirectoryHoldsUp) is none. A bare PNG stays an icon file here: a walk
    // takes one by its name (IsBarePng).
    FileKind KindByContent() const { return kind_ == FileKind::IconFile && !holdsUp_ ? FileKind::None : kind_; }
    // Whether the file is a bare PNG, read as an icon file of that one image.
    bool IsBarePng() const { return barePng_; }
    // The file's size when it was parsed.
    uint64_t FileSize() const { return size_; }

    // The image block of icon `index` that the choice rule picks for 32 x 32 on a true-colour
    // display, or nothing when the group or its image is missing or malformed.
    std::optional<ImageBlock> ChosenBlock(int index) const;
    // Decoded once per block: groups sharing an image cost one decoding.
    std::optional<IconImage> Icon(int index) const;
    // Described once per block, as are the images of the groups.
    std::optional<IconBlockInfo> Describe(int index) const;
    // The whole group: nothing when it is missing or malformed; no images, only the count it
    // declares, for one of more than MaxGroupEntries entries. It carries the file's descriptions.
    std::optional<IconGroup> Group(int index) const;
    // The languages of group `index`, first stored first; {0} where the file has none, nothing
    // for a group without data.
    std::vector<uint16_t> Languages(int index) const;
    // Group `index` in `language` and the icon query in it: nothing without that language.
    std::optional<IconGroup> GroupIn(int index, uint16_t language) const;
    std::optional<IconImage> IconIn(int index, uint16_t language) const;
    std::optional<IconBlockInfo> DescribeIn(int index, uint16_t language) const;
    // The name of group `index`; nothing for an index out of range or a read cut short.
    std::optional<ResourceName> NameAt(int index) const;
    // How many blocks were read to be described: a file's repeats cost nothing more.
    size_t BlocksDescribed() const { return descriptions_->Described(); }

private:
    // Runs a query of the container; nothing for an index out of range or a read cut short.
    template <typename Query>
    std::invoke_result_t<Query, const IconContainer&> ForIndex(int index, Query query) const;
    // Decoded once per block.
    std::optional<IconImage> Decoded(const std::optional<ImageBlock>& block) const;
    std::optional<IconBlockInfo> Described(const std::optional<ImageBlock>& block) const; // nothing when cut short

    std::shared_ptr<const IconContainer> container_; // nothing: no icons
    int count_ = 0;
    FileKind kind_ = FileKind::None;
    bool holdsUp_ = false; // an icon file's directory, by DirectoryHoldsUp; a bare PNG by its name
    bool barePng_ = false;
    uint64_t size_ = 0;

    // Decoded icons by block offset; bounded, since only repeats pay off.
    mutable std::map<std::pair<uint64_t, uint64_t>, std::optional<IconImage>> decoded_;
    std::shared_ptr<BlockDescriptions> descriptions_ = std::make_shared<BlockDescriptions>();
};

} // namespace brisvane
