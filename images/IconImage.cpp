/*
 * Builds blank 32-bit pictures and checks that the colour rows cover the stated size.
 */
#include "IconImage.h"

namespace brisvane {

IconImage IconImage::TrueColor(int width, int height)
{
    IconImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 32;
    // All bytes zero: black pixels with alpha 0 and no mask bit set.
    image.colorRows.assign(static_cast<size_t>(image.ColorStride() * height), 0);
    image.maskRows.assign(static_cast<size_t>(image.MaskStride() * height), 0);
    return image;
}

bool IconImage::HasColorPixels() const
{
    // False for non-positive sides or short colour rows; width 3 at 8 bits needs 4 bytes a row.
    return width > 0 && height > 0 &&
           colorRows.size() >= static_cast<size_t>(ColorStride() * height);
}

} // namespace brisvane
