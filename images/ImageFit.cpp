#include "ImageFit.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "DibLayout.h"

namespace brisvane {
namespace {

// For each destination pixel along one axis, the source pixels it covers and by how much, in
// units of 1/destination of a source pixel: each destination pixel's weights add up to `source`,
// and no weight is above `destination`.
struct Span {
    int first = 0;
    std::vector<uint32_t> weights;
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
            span.weights.push_back(
                static_cast<uint32_t>(std::min(end, (s + 1) * destination) - std::max(begin, s * destination)));
    }
    return spans;
}

// A source row's samples premultiplied by alpha, in the order red, green, blue, alpha: each
// product of two bytes fits 16 bits.
void Premultiply(const uint8_t* __restrict p, uint16_t* __restrict out, int width)
{
    for (int x = 0; x < width; ++x, p += 4, out += 4) {
        const uint16_t alpha = p[3];
        out[0] = static_cast<uint16_t>(p[0] * alpha);
        out[1] = static_cast<uint16_t>(p[1] * alpha);
        out[2] = static_cast<uint16_t>(p[2] * alpha);
        out[3] = alpha;
    }
}

// The premultiplied row added to the current destination row's column sums at its weight (at
// most a destination's length, so 16 bits), 4 sums a column: one multiply-add a sample, which
// the compiler turns into vector instructions.
template <typename Sum, typename Weight>
void AddWeightedRow(const uint16_t* __restrict premultiplied, Weight rowWeight, Sum* __restrict sums,
                    size_t samples)
{
    for (size_t i = 0; i < samples; ++i)
        sums[i] += Sum{rowWeight} * premultiplied[i];
}

// Each destination pixel from its span of column sums; the colour is taken back out of the alpha.
template <typename Sum>
void AverageColumns(const std::vector<Span>& xs, const Sum* columns, uint64_t total, uint8_t* out)
{
    for (const Span& span : xs) {
        uint64_t red = 0, green = 0, blue = 0, alpha = 0;
        const Sum* column = columns + 4 * static_cast<size_t>(span.first);
        for (const uint32_t weight : span.weights) {
            red += uint64_t{weight} * column[0];
            green += uint64_t{weight} * column[1];
            blue += uint64_t{weight} * column[2];
            alpha += uint64_t{weight} * column[3];
            column += 4;
        }
        if (alpha) {
            out[0] = static_cast<uint8_t>((red + alpha / 2) / alpha);
            out[1] = static_cast<uint8_t>((green + alpha / 2) / alpha);
            out[2] = static_cast<uint8_t>((blue + alpha / 2) / alpha);
        } else {
            out[0] = out[1] = out[2] = 0;
        }
        out[3] = static_cast<uint8_t>((alpha + total / 2) / total);
        out += 4;
    }
}

// The image's size with its longer side made `side`, the shorter one rounded to the nearest pixel
// (at least 1).
std::pair<int, int> FittedSize(int sourceWidth, int sourceHeight, int side)
{
    const int64_t longer = std::max(sourceWidth, sourceHeight);
    auto fit = [&](int64_t length) {
        return static_cast<int>(std::max<int64_t>(1, (length * side + longer / 2) / longer));
    };
    return {sourceWidth >= sourceHeight ? side : fit(sourceWidth), sourceHeight >= sourceWidth ? side : fit(sourceHeight)};
}

} // namespace

struct RowFit::State {
    enum class Mode { Copy, Average, Nearest, Ignore };
    Mode mode = Mode::Ignore;
    int sourceWidth = 0;
    int sourceHeight = 0;
    RgbaImage out;
    int left = 0, top = 0, width = 0, height = 0; // where the source goes in `out`
    int nextSource = 0; // source rows added so far
    int nextRow = 0;    // destination rows finished so far

    // Area averaging: the weighted sums sum each destination row's source rows first and then
    // each pixel's span of those column sums, which gives the same integers as summing every source
    // pixel by the product of its weights, with a few operations a source pixel. Sums of 32 bits
    // while the tallest column cannot overflow them.
    std::vector<Span> xs, ys;
    uint64_t total = 0;
    std::vector<uint32_t> narrow;
    std::vector<uint64_t> wide;
    std::vector<uint16_t> premultiplied; // the row being added

    void Average(const uint8_t* row)
    {
        const int s = nextSource;
        Premultiply(row, premultiplied.data(), sourceWidth);
        while (nextRow < height) {
            const Span& span = ys[static_cast<size_t>(nextRow)];
            if (s < span.first)
                return;
            const size_t j = static_cast<size_t>(s - span.first);
            if (j >= span.weights.size())
                return;
            if (narrow.empty())
                AddWeightedRow(premultiplied.data(), span.weights[j], wide.data(), wide.size());
            else
                AddWeightedRow(premultiplied.data(), static_cast<uint16_t>(span.weights[j]), narrow.data(),
                               narrow.size());
            if (j + 1 < span.weights.size())
                return; // more source rows for this destination row
            // A source row that straddles two destination rows is added to the next one too.
            uint8_t* to = out.Pixel(left, top + nextRow);
            if (narrow.empty()) {
                AverageColumns(xs, wide.data(), total, to);
                std::fill(wide.begin(), wide.end(), 0);
            } else {
                AverageColumns(xs, narrow.data(), total, to);
                std::fill(narrow.begin(), narrow.end(), 0);
            }
            ++nextRow;
        }
    }

    // Every destination row whose pixel centres fall in this source row.
    void Nearest(const uint8_t* row)
    {
        while (nextRow < height && SourceCoordinate(nextRow, sourceHeight, height) == nextSource) {
            uint8_t* to = out.Pixel(left, top + nextRow);
            for (int x = 0; x < width; ++x)
                std::memcpy(to + 4 * x, row + 4 * SourceCoordinate(x, sourceWidth, width), 4);
            ++nextRow;
        }
    }

    static std::unique_ptr<State> Make(int sourceWidth, int sourceHeight, RgbaImage out, int left, int top,
                                       int width, int height)
    {
        auto state = std::make_unique<State>();
        state->sourceWidth = std::max(sourceWidth, 0);
        state->sourceHeight = std::max(sourceHeight, 0);
        state->out = std::move(out);
        state->left = left;
        state->top = top;
        state->width = width;
        state->height = height;
        if (sourceWidth <= 0 || sourceHeight <= 0)
            return state;
        if (width == sourceWidth && height == sourceHeight && left == 0 && top == 0) {
            state->mode = Mode::Copy;
        } else if (std::max(sourceWidth, sourceHeight) > std::max(width, height)) {
            state->mode = Mode::Average;
            state->xs = AreaSpans(sourceWidth, width);
            state->ys = AreaSpans(sourceHeight, height);
            state->total = uint64_t(sourceWidth) * uint64_t(sourceHeight);
            // A column sums at most sourceHeight (its weights) times 255 * 255, and each weight
            // is at most the destination height, below sourceHeight.
            const size_t sums = 4 * static_cast<size_t>(sourceWidth);
            state->premultiplied.resize(sums);
            if (sourceHeight <= std::numeric_limits<uint16_t>::max())
                state->narrow.assign(sums, 0);
            else
                state->wide.assign(sums, 0);
        } else {
            state->mode = Mode::Nearest;
        }
        return state;
    }
};

SquarePlace PlaceIntoSquare(int sourceWidth, int sourceHeight, int side)
{
    const auto [width, height] = FittedSize(sourceWidth, sourceHeight, side);
    return {(side - width) / 2, (side - height) / 2, width, height};
}

RowFit::RowFit(std::unique_ptr<State> state) : state_(std::move(state)) {}
RowFit::RowFit(RowFit&&) noexcept = default;
RowFit& RowFit::operator=(RowFit&&) noexcept = default;
RowFit::~RowFit() = default;

RowFit RowFit::IntoSquare(int sourceWidth, int sourceHeight, int side)
{
    RgbaImage out = RgbaImage::Transparent(side, side);
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return RowFit(State::Make(0, 0, std::move(out), 0, 0, 0, 0));
    const SquarePlace place = PlaceIntoSquare(sourceWidth, sourceHeight, side);
    return RowFit(State::Make(sourceWidth, sourceHeight, std::move(out), place.left, place.top, place.width,
                              place.height));
}

RowFit RowFit::Inside(int sourceWidth, int sourceHeight, int side)
{
    const int64_t longer = std::max(sourceWidth, sourceHeight);
    if (sourceWidth <= 0 || sourceHeight <= 0 || longer <= side) {
        const int width = std::max(sourceWidth, 0), height = std::max(sourceHeight, 0);
        return RowFit(
            State::Make(width, height, RgbaImage::Transparent(width, height), 0, 0, width, height));
    }
    const auto [width, height] = FittedSize(sourceWidth, sourceHeight, side);
    return RowFit(State::Make(sourceWidth, sourceHeight, RgbaImage::Transparent(width, height), 0, 0, width, height));
}

void RowFit::AddRow(const uint8_t* rgba)
{
    State& s = *state_;
    if (s.nextSource >= s.sourceHeight)
        return;
    switch (s.mode) {
    case State::Mode::Copy:
        std::memcpy(s.out.Pixel(0, s.nextSource), rgba, 4 * static_cast<size_t>(s.sourceWidth));
        break;
    case State::Mode::Average: s.Average(rgba); break;
    case State::Mode::Nearest: s.Nearest(rgba); break;
    case State::Mode::Ignore: break;
    }
    ++s.nextSource;
}

RgbaImage RowFit::Take()
{
    return std::move(state_->out);
}

RgbaImage Fit(const RgbaImage& image, RowFit fit)
{
    for (int y = 0; y < image.height; ++y)
        fit.AddRow(image.Pixel(0, y));
    return fit.Take();
}

RgbaImage FitIntoSquare(const RgbaImage& image, int side)
{
    return Fit(image, RowFit::IntoSquare(image.width, image.height, side));
}

RgbaImage FitInside(const RgbaImage& image, int side)
{
    return Fit(image, RowFit::Inside(image.width, image.height, side));
}

} // namespace brisvane
