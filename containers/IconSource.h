#pragma once
// The icon source: how many icons a file holds, and icon i of it as a 32 x 32 picture. It reads
// files by content and never throws for a bad one; a file it cannot read holds no icons.
#include <memory>
#include <optional>
#include <string>

#include "IconIndex.h"
#include "images/IconBlockDecoder.h"
#include "images/IconImage.h"
#include "support/FileLocation.h"

namespace brisvane {

class IconSource {
public:
    IconSource();
    ~IconSource();
    IconSource(const IconSource&) = delete;
    IconSource& operator=(const IconSource&) = delete;

    // The count query: 0 when the file holds no icons or cannot be read.
    int Count(const FileLocation& file);
    // The icon query: nothing when the file has no icon `index`.
    std::optional<IconImage> Icon(const FileLocation& file, int index);
    // Size and depth of the image the icon query would take, for listings.
    std::optional<IconBlockInfo> Describe(const FileLocation& file, int index);
    // Group `index` whole, with all its images.
    std::optional<IconGroup> Group(const FileLocation& file, int index);
    // The file's size as it was read; 0 when it cannot be read.
    uint64_t FileSize(const FileLocation& file);
    // Group `index` by language (IconIndex): its languages, the group and the icon query in one.
    std::vector<uint16_t> Languages(const FileLocation& file, int index);
    std::optional<IconGroup> GroupIn(const FileLocation& file, int index, uint16_t language);
    // GroupIn when a language is chosen, else Group.
    std::optional<IconGroup> Group(const FileLocation& file, int index, std::optional<uint16_t> language);
    std::optional<IconImage> IconIn(const FileLocation& file, int index, uint16_t language);
    std::optional<IconBlockInfo> DescribeIn(const FileLocation& file, int index, uint16_t language);
    std::optional<ResourceName> NameAt(const FileLocation& file, int index);
    // What the file's first bytes say it is; none when it cannot be read.
    FileKind Kind(const FileLocation& file);
    // The same where nothing but the content decides (IconIndex::KindByContent).
    FileKind KindByContent(const FileLocation& file);
    // Whether it is a bare PNG, which a walk takes only by its name (IconIndex::IsBarePng).
    bool IsBarePng(const FileLocation& file);
    // Whether the file is a regular file that could be opened and looked at.
    bool Opens(const FileLocation& file) { return ParsedFile(file) != nullptr; }

    int Count(const std::string& path) { return Count(FileLocation::Path(path)); }
    std::optional<IconImage> Icon(const std::string& path, int index) { return Icon(FileLocation::Path(path), index); }
    std::optional<IconBlockInfo> Describe(const std::string& path, int index)
    {
        return Describe(FileLocation::Path(path), index);
    }
    std::optional<IconGroup> Group(const std::string& path, int index) { return Group(FileLocation::Path(path), index); }

private:
    struct Parsed;
    // The file's parsed index, reused while the file is unchanged; nullptr when unreadable.
    const Parsed* ParsedFile(const FileLocation& file);

    std::unique_ptr<Parsed> last_;
};

} // namespace brisvane
