#pragma once
// The icon source: how many icons a file holds, and icon i of it as a 32 x 32 picture. It reads
// files by content and never throws for a bad one; a file it cannot read holds no icons.
#include <memory>
#include <optional>
#include <string>

#include "IconBlockDecoder.h"
#include "IconImage.h"
#include "IconIndex.h"

namespace brisvane {

class IconSource {
public:
    IconSource();
    ~IconSource();
    IconSource(const IconSource&) = delete;
    IconSource& operator=(const IconSource&) = delete;

    // The count query: 0 when the file holds no icons or cannot be read.
    int Count(const std::string& path);
    // The icon query: nothing when the file has no icon `index`.
    std::optional<IconImage> Icon(const std::string& path, int index);
    // Size and depth of the image the icon query would take, for listings.
    std::optional<IconBlockInfo> Describe(const std::string& path, int index);
    // Group `index` whole, for the full-quality exports; its blocks stay valid until the next
    // query of another file or of a changed one.
    std::optional<IconGroup> Group(const std::string& path, int index);

private:
    struct Parsed;
    // The file's parsed index, reused while the file is unchanged; nullptr when unreadable.
    const Parsed* ParsedFile(const std::string& path);

    std::unique_ptr<Parsed> last_;
};

} // namespace brisvane
