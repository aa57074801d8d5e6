#include "Thumbnail.h"

#include <algorithm>
#include <tuple>

#include "FullColorDecoder.h"
#include "ImageFit.h"
#include "PngWriter.h"

namespace brisvane {
namespace {

int LongerSide(const IconBlockInfo& info)
{
    return std::max(info.width, info.height);
}

// The measure images are ranked by: the longer side first, since that is what must fit.
std::tuple<int, int64_t> Extent(const IconBlockInfo& info)
{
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
    return smallestLarge ? smallestLarge : largest;
}

std::optional<std::vector<uint8_t>> GroupThumbnail(const IconGroup& group, int size)
{
    std::vector<std::optional<IconBlockInfo>> candidates;
    candidates.reserve(group.images.size());
    for (const GroupImage& image : group.images)
        candidates.push_back(image.block ? DescribeFullColorBlock(*image.block) : std::nullopt);
    // A block whose header reads well may still fail to decode; the next choice is taken then.
    for (;;) {
        const auto chosen = ChooseThumbnailImage(candidates, size);
        if (!chosen)
            return std::nullopt;
        const ImageBlock& block = *group.images[*chosen].block;
        const IconBlockInfo& info = *candidates[*chosen];
        const bool ownSize = LongerSide(info) <= size;
        if (ownSize && info.isPng) {
            const std::vector<uint8_t> stored = PngBytes(block);
            if (auto asStored = CriticalChunksOfRgbaPng(ByteView(stored.data(), stored.size())))
                return asStored;
        }
        const auto image = DecodeFullColor(block);
        if (!image) {
            candidates[*chosen].reset();
            continue;
        }
        return EncodePng(ownSize ? *image : FitInside(*image, size));
    }
}

std::optional<std::vector<uint8_t>> FileThumbnail(IconSource& source, const std::string& path, int size)
{
    if (source.Count(path) <= 0)
        return std::nullopt;
    const auto group = source.Group(path, 0);
    return group ? GroupThumbnail(*group, size) : std::nullopt;
}

} // namespace brisvane
