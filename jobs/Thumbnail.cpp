/*
 * Makes file-manager thumbnails by filling a PictureRule with three callbacks bound to the
 * requested size and handing an icon group to GroupPicture. The two file entry points only fetch a
 * group from the IconSource and pass it on.
 */
#include "Thumbnail.h"

#include <algorithm>

#include "GroupPicture.h"
#include "ImageChoice.h"
#include "images/ImageFit.h"

namespace brisvane {
namespace {

int LongerSide(const IconBlockInfo& info)
{
    return std::max(info.width, info.height);
}

} // namespace

std::optional<std::vector<uint8_t>> GroupThumbnail(const IconGroup& group, int size)
{
    PictureRule rule;
    rule.choose = [size](const std::vector<std::optional<IconBlockInfo>>& images) {
        return ChooseThumbnailImage(images, size);
    };
    // An image whose longer side is already at most `size` is used as stored: at size 48, a 48 x
    // 32 image passes and a 64 x 16 one does not.
    rule.atOwnSize = [size](const IconBlockInfo& info) { return LongerSide(info) <= size; };
    rule.fit = [size](int width, int height) { return RowFit::Inside(width, height, size); };
    return GroupPicture(group, rule);
}

std::optional<std::vector<uint8_t>> FileThumbnail(IconSource& source, const std::string& path, int size)
{
    // A count of zero or less means the file has no icon, so Group is never asked for one.
    if (source.Count(path) <= 0)
        return std::nullopt;
    const auto group = source.Group(path, 0);
    return group ? GroupThumbnail(*group, size) : std::nullopt;
}

std::optional<std::vector<uint8_t>> FileThumbnail(IconSource& source, const std::string& path, int index,
                                                  std::optional<uint16_t> language, int size)
{
    const FileLocation file = FileLocation::Path(path);
    const auto group = source.Group(file, index, language);
    return group ? GroupThumbnail(*group, size) : std::nullopt;
}

} // namespace brisvane
