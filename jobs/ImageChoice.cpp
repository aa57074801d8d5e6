/*
 * Each chooser returns an index into `images`, or nothing when no entry qualifies, for example
 * when every entry is empty. Pick scans every entry and skips empty and ineligible ones.
 * LargerFirst and SmallerFirst build its ranking from a measure, falling back to bit count.
 * ChooseImageForSide and ChooseThumbnailImage try narrow rules first, then fall back to wider
 * ones.
 */
#include "ImageChoice.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace brisvane {
namespace {

int64_t Area(const IconBlockInfo& info)
{
    // Widened before multiplying so that two large sides cannot overflow int.
    return int64_t{info.width} * info.height;
}

int LongerSide(const IconBlockInfo& info)
{
    return std::max(info.width, info.height);
}

// What a thumbnail ranks images by: the longer side first, since that is what must fit.
std::tuple<int, int64_t> Extent(const IconBlockInfo& info)
{
    // Tuples compare element by element: 64x16 gives (64, 1024) and ranks above 48x48, which gives
    // (48, 2304).
    return {LongerSide(info), Area(info)};
}

// The entry that `better` ranks first of those `eligible` lets in; the later wins a tie.
template <typename Eligible, typename Better>
std::optional<size_t> Pick(const ImageDescriptions& images, Eligible eligible, Better better)
{
    std::optional<size_t> chosen;
    for (size_t i = 0; i < images.size(); ++i) {
        if (!images[i] || !eligible(*images[i]))
            continue;
        // `better` is true only when the current choice strictly beats entry i, so on a full tie
        // entry i replaces it and the later entry wins.
        if (!chosen || !better(*images[*chosen], *images[i]))
            chosen = i;
    }
    return chosen;
}

// Orders by a measure, larger or smaller first, then by the most bits.
template <typename Measure>
auto LargerFirst(Measure measure)
{
    return [measure](const IconBlockInfo& a, const IconBlockInfo& b) {
        return measure(a) != measure(b) ? measure(a) > measure(b) : a.bitCount > b.bitCount;
    };
}

template <typename Measure>
auto SmallerFirst(Measure measure)
{
    return [measure](const IconBlockInfo& a, const IconBlockInfo& b) {
        // Only the measure's direction is reversed; among equal measures the entry with more bits
        // still ranks first.
        return measure(a) != measure(b) ? measure(a) < measure(b) : a.bitCount > b.bitCount;
    };
}

bool Any(const IconBlockInfo&)
{
    return true;
}

} // namespace

std::optional<size_t> ChooseLargestImage(const ImageDescriptions& images)
{
    return Pick(images, Any, LargerFirst(Area));
}

std::optional<size_t> ChooseImageForSide(const ImageDescriptions& images, int side)
{
    // Example for side 40 with images 32x32, 48x48 and 64x64: none is exact, 48x48 and 64x64
    // exceed 40, and the smaller area wins, giving index 1.
    if (const auto exact = Pick(
            images, [side](const IconBlockInfo& i) { return i.width == side && i.height == side; }, LargerFirst(Area)))
        return exact;
    if (const auto larger = Pick(
            images, [side](const IconBlockInfo& i) { return LongerSide(i) > side; }, SmallerFirst(Area)))
        return larger;
    return ChooseLargestImage(images);
}

std::optional<size_t> ChooseThumbnailImage(const ImageDescriptions& images, int size)
{
    // Example for size 48 with 32x32, 48x48 and 64x16: the eligible extents are (48, 2304) and
    // (64, 1024), and the smaller first element picks 48x48.
    if (const auto large = Pick(
            images, [size](const IconBlockInfo& i) { return LongerSide(i) >= size; }, SmallerFirst(Extent)))
        return large;
    return Pick(images, Any, LargerFirst(Extent));
}

std::optional<size_t> ChooseThemeImage(const ImageDescriptions& images, int side)
{
    std::optional<size_t> chosen;
    for (size_t i = 0; i < images.size(); ++i) {
        const auto& info = images[i];
        // The strict `>` keeps the first of equal bit counts, unlike Pick.
        if (info && info->width == side && info->height == side &&
            (!chosen || info->bitCount > images[*chosen]->bitCount))
            chosen = i;
    }
    return chosen;
}

} // namespace brisvane
