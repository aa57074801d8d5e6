// A bitmap sampled at its own width comes out as it does when every column is taken twice: the
// rows read whole at their own width hold every pixel and mask bit, the last of a row included.
#include <gtest/gtest.h>

#include "images/DibLayout.h"
#include "images/ImageBlock.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane {
namespace {

using namespace fixtures;

TEST(DibSample, OwnWidthMatchesEveryColumnTakenTwice)
{
    // Odd widths end rows part-way through a byte of pixels and of mask.
    for (const int bits : {1, 4, 8, 16, 24, 32})
        for (const int width : {13, 32}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << width << " wide");
            DibPicture dib;
            dib.width = width;
            dib.height = 5;
            dib.bits = bits;
            for (int i = 0; i < 256; ++i)
                dib.table.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
            dib.pixel = [](int x, int y) { return (0x01000000u * (x * 29 + y) + static_cast<uint32_t>(x * 37 + y * 11)) * 2654435761u; };
            dib.mask = [](int x, int y) { return (x + 2 * y) % 3 == 0; };
            const Bytes bytes = MakeDib(dib);
            const ImageBlock block = ImageBlock::Whole(ByteView(bytes.data(), bytes.size()));
            const auto layout = ReadDibLayout(block);
            ASSERT_TRUE(layout);
            const IconImage own = layout->Sample(block, width, dib.height);
            const IconImage twice = layout->Sample(block, 2 * width, dib.height);
            for (int y = 0; y < dib.height; ++y)
                for (int x = 0; x < width; ++x) {
                    EXPECT_TRUE(own.PixelColor(x, y) == twice.PixelColor(2 * x, y)) << x << ", " << y;
                    EXPECT_EQ(own.MaskBit(x, y), twice.MaskBit(2 * x, y)) << x << ", " << y;
                    if (bits == 32) {
                        EXPECT_EQ(own.Alpha(x, y), twice.Alpha(2 * x, y)) << x << ", " << y;
                    }
                }
        }
}

} // namespace
} // namespace brisvane
