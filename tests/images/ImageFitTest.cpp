// Scaling down averages areas: every destination pixel is the sum over each source pixel it
// covers, weighted by the covered area times the pixel's alpha, rounded once at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "images/ImageFit.h"

namespace brisvane {
namespace {

// Source pixel s of `source` covers [s * destination, (s + 1) * destination) and destination
// pixel d covers [d * source, (d + 1) * source): the overlap is the weight.
int64_t Overlap(int s, int d, int source, int destination)
{
    const int64_t begin = std::max(int64_t{s} * destination, int64_t{d} * source);
    const int64_t end = std::min(int64_t{s + 1} * destination, int64_t{d + 1} * source);
    return std::max<int64_t>(0, end - begin);
}

// The definition, pixel by pixel over the whole source.
RgbaImage DirectAverage(const RgbaImage& from, int width, int height)
{
    RgbaImage out = RgbaImage::Transparent(width, height);
    const uint64_t total = uint64_t(from.width) * uint64_t(from.height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint64_t alpha = 0, color[3] = {0, 0, 0};
            for (int sy = 0; sy < from.height; ++sy)
                for (int sx = 0; sx < from.width; ++sx) {
                    const uint8_t* p = from.Pixel(sx, sy);
                    const uint64_t weight = static_cast<uint64_t>(Overlap(sx, x, from.width, width) *
                                                                  Overlap(sy, y, from.height, height)) * p[3];
                    alpha += weight;
                    for (int c = 0; c < 3; ++c)
                        color[c] += weight * p[c];
                }
            uint8_t* o = out.Pixel(x, y);
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<uint8_t>(alpha ? (color[c] + alpha / 2) / alpha : 0);
            o[3] = static_cast<uint8_t>((alpha + total / 2) / total);
        }
    return out;
}

// Colours and alphas that differ from pixel to pixel, fully transparent ones among them.
RgbaImage Varied(int width, int height)
{
    RgbaImage image = RgbaImage::Transparent(width, height);
    uint32_t state = 12345;
    for (uint8_t& sample : image.rgba) {
        state = state * 1103515245u + 12345u;
        sample = static_cast<uint8_t>(state >> 16);
    }
    for (size_t at = 3; at < image.rgba.size(); at += 4 * 7)
        image.rgba[at] = 0;
    return image;
}

TEST(FitInside, AreaAverageOfEveryShapeIsTheSumOverTheSource)
{
    struct Case {
        int width, height, side, fittedWidth, fittedHeight;
    };
    for (const Case& c : std::initializer_list<Case>{
             {64, 64, 32, 32, 32},   // halves
             {48, 48, 32, 32, 32},   // three source pixels to two
             {7, 5, 3, 3, 2},        // uneven both ways, the shorter side rounded
             {5, 9, 4, 2, 4},        // tall
             {300, 7, 128, 128, 3},  // wide
             {37, 41, 40, 36, 40},   // just above the size
             {20, 3, 1, 1, 1},       // everything into one pixel
         }) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " inside " << c.side);
        const RgbaImage image = Varied(c.width, c.height);
        const RgbaImage fitted = FitInside(image, c.side);
        ASSERT_EQ(fitted.width, c.fittedWidth);
        ASSERT_EQ(fitted.height, c.fittedHeight);
        EXPECT_EQ(fitted.rgba, DirectAverage(image, c.fittedWidth, c.fittedHeight).rgba);
    }
}

// Opaque white in every pixel makes each column's sums as large as they get: past 65 535 source
// rows they no longer fit 32 bits.
TEST(FitInside, TallestColumnsKeepTheirSums)
{
    for (const int height : {65535, 65536, 70001}) {
        SCOPED_TRACE(height);
        RgbaImage image = RgbaImage::Transparent(2, height);
        std::fill(image.rgba.begin(), image.rgba.end(), 0xFF);
        const RgbaImage fitted = FitInside(image, 4);
        ASSERT_EQ(fitted.height, 4);
        EXPECT_EQ(fitted.rgba, std::vector<uint8_t>(fitted.rgba.size(), 0xFF));
    }
}

} // namespace
} // namespace brisvane
