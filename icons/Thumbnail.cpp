/*
 * Picks and renders a thumbnail from an icon group. ChooseThumbnailImage scans the decoded sizes
 * once, tracking both the smallest image that reaches the requested size and the overall largest
 * as a fallback. GroupThumbnail wraps that choice in a PictureRule for GroupPicture, scaling down
 * only images longer than the size. FileThumbnail applies this to group 0 of a file.
 */
#include "Thumbnail.h"

#include <algorithm>
#include <tuple>

#include "GroupPicture.h"
#include "ImageFit.h"

namespace brisvane {
namespace {

int LongerSide(const IconBlockInfo& info)
{
    return std::max(info.width, info.height);
}

// The measure images are ranked by: the longer side first, since that is what must fit.
std::tuple<int, int64_t> Extent(const IconBlockInfo& info)
{
    // Tuples compare the longer side before the area: 48 x 16, ranked (48, 768), is larger than 32
    // x 32, ranked (32, 1024).
    return {LongerSide(info), int64_t{info.width} * info.height};
}

} // namespace

std::optional<size_t> ChooseThumbnailImage(const std::vector<std::optional<IconBlockInfo>>& images, int size)
{
    std::optional<size_t> smallestLarge, largest;
    for (size_t i = 0; i < images.size(); ++i) {
        if (!images[i])
            continue;
        const IconBlockInfo& image = *images[i];
        // `>=` on equal extents: among equals the later entry wins.
        if (LongerSide(image) >= size) {
            const IconBlockInfo* best = smallestLarge ? &*images[*smallestLarge] : nullptr;
            if (!best || Extent(image) < Extent(*best) ||
                (Extent(image) == Extent(*best) && image.bitCount >= best->bitCount))
                smallestLarge = i;
        }
        const IconBlockInfo* best = largest ? &*images[*largest] : nullptr;
        if (!best || Extent(image) > Extent(*best) ||
            (Extent(image) == Extent(*best) && image.bitCount >= best->bitCount))
            largest = i;
    }
    // When no image reaches `size`, smallestLarge stays empty and the largest wins: for size 64
    // with images of 16, 32 and 48, 48 is chosen.
    return smallestLarge ? smallestLarge : largest;
}

std::optional<std::vector<uint8_t>> GroupThumbnail(const IconGroup& group, int size)
{
    PictureRule rule;
    rule.choose = [size](const std::vector<std::optional<IconBlockInfo>>& images) {
        return ChooseThumbnailImage(images, size);
    };
    // Images whose longer side is at most `size` are marked as kept at their own size.
    rule.atOwnSize = [size](const IconBlockInfo& info) { return LongerSide(info) <= size; };
    rule.fit = [size](const RgbaImage& image) { return FitInside(image, size); };
    return GroupPicture(group, rule);
}

std::optional<std::vector<uint8_t>> FileThumbnail(IconSource& source, const std::string& path, int size)
{
    // The count runs first so that an unreadable or icon-less file ends here; Group then reuses
    // the same cached parse.
    if (source.Count(path) <= 0)
        return std::nullopt;
    const auto group = source.Group(path, 0);
    return group ? GroupThumbnail(*group, size) : std::nullopt;
}

} // namespace brisvane
