#include "ImageFit.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "DibLayout.h"

namespace brisvane {
namespace {

// For each destination pixel along one axis, the source pixels it covers and by how much, in
// units of 1/destination of a source pixel: each destination pixel's weights add up to `source`.
struct Span {
    int first = 0;
    std::vector<int64_t> weights;
};

std::vector<Span> AreaSpans(int source, int destination)
{
    std::vector<Span> spans(static_cast<size_t>(destination));
    for (int d = 0; d < destination; ++d) {
        const int64_t begin = int64_t{d} * source;
        const int64_t end = begin + source;
        Span& span = spans[static_cast<size_t>(d)];
        span.first = static_cast<int>(begin / destination);
        for (int64_t s = span.first; s * destination < end; ++s)
            span.weights.push_back(std::min(end, (s + 1) * destination) - std::max(begin, s * destination));
    }
    return spans;
}

// Premultiplied sums of one destination row's source rows, column by column: alpha, then the
// three colours weighted by alpha.
struct ColumnSums {
    uint64_t alpha = 0;
    uint64_t color[3] = {0, 0, 0};
};

// The weights multiply out, so summing each row's span of source rows first and then each
// pixel's span of those column sums gives the same integers as summing every source pixel by the
// product of its weights, with a few operations a source pixel instead of dozens.
void AreaAverage(const RgbaImage& from, RgbaImage& to, int left, int top, int width, int height)
{
    const auto xs = AreaSpans(from.width, width);
    const auto ys = AreaSpans(from.height, height);
    const uint64_t total = uint64_t(from.width) * uint64_t(from.height);
    std::vector<ColumnSums> columns(static_cast<size_t>(from.width));
    for (int y = 0; y < height; ++y) {
        const Span& sy = ys[static_cast<size_t>(y)];
        std::fill(columns.begin(), columns.end(), ColumnSums{});
        for (size_t j = 0; j < sy.weights.size(); ++j) {
            const uint8_t* p = from.Pixel(0, sy.first + static_cast<int>(j));
            const uint64_t rowWeight = static_cast<uint64_t>(sy.weights[j]);
            for (ColumnSums& column : columns) {
                const uint64_t weight = rowWeight * p[3];
                column.alpha += weight;
                column.color[0] += weight * p[0];
                column.color[1] += weight * p[1];
                column.color[2] += weight * p[2];
                p += 4;
            }
        }
        for (int x = 0; x < width; ++x) {
            const Span& sx = xs[static_cast<size_t>(x)];
            ColumnSums sum;
            for (size_t i = 0; i < sx.weights.size(); ++i) {
                const ColumnSums& column = columns[static_cast<size_t>(sx.first) + i];
                const uint64_t weight = static_cast<uint64_t>(sx.weights[i]);
                sum.alpha += weight * column.alpha;
                sum.color[0] += weight * column.color[0];
                sum.color[1] += weight * column.color[1];
                sum.color[2] += weight * column.color[2];
            }
            // The colour is taken back out of the alpha.
            uint8_t* out = to.Pixel(left + x, top + y);
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(sum.alpha ? (sum.color[c] + sum.alpha / 2) / sum.alpha : 0);
            out[3] = static_cast<uint8_t>((sum.alpha + total / 2) / total);
        }
    }
}

void NearestNeighbour(const RgbaImage& from, RgbaImage& to, int left, int top, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(SourceCoordinate(y, from.height, height));
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(SourceCoordinate(x, from.width, width));
            std::copy_n(from.Pixel(sx, sy), 4, to.Pixel(left + x, top + y));
        }
    }
}

// The image's size with its longer side made `side`, the shorter one rounded to the nearest pixel
// (at least 1).
std::pair<int, int> FittedSize(const RgbaImage& image, int side)
{
    const int64_t longer = std::max(image.width, image.height);
    auto fit = [&](int64_t length) {
        return static_cast<int>(std::max<int64_t>(1, (length * side + longer / 2) / longer));
    };
    return {image.width >= image.height ? side : fit(image.width), image.height >= image.width ? side : fit(image.height)};
}

} // namespace

RgbaImage FitIntoSquare(const RgbaImage& image, int side)
{
    RgbaImage out = RgbaImage::Transparent(side, side);
    if (image.width <= 0 || image.height <= 0)
        return out;
    const int64_t longer = std::max(image.width, image.height);
    const auto [width, height] = FittedSize(image, side);
    const int left = (side - width) / 2;
    const int top = (side - height) / 2;
    if (longer > side)
        AreaAverage(image, out, left, top, width, height);
    else
        NearestNeighbour(image, out, left, top, width, height);
    return out;
}

RgbaImage FitInside(const RgbaImage& image, int side)
{
    const int64_t longer = std::max(image.width, image.height);
    if (image.width <= 0 || image.height <= 0 || longer <= side)
        return image;
    const auto [width, height] = FittedSize(image, side);
    RgbaImage out = RgbaImage::Transparent(width, height);
    AreaAverage(image, out, 0, 0, width, height);
    return out;
}

} // namespace brisvane
