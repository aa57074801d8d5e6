/*
 * Recognises an icon's image block as PNG or bitmap, describes its size and depth, and decodes it
 * at a requested size into an IconImage. PNG blocks are read up to MaxPngBytes and sampled
 * nearest-neighbour here; bitmaps go through ReadDibLayout and DibLayout::Sample. Both paths then
 * apply the alpha rule. PngBlockReads gives libpng a reader that never throws: it stores the first
 * exception, and Rethrow must be called once the libpng call has returned.
 */
#include "IconBlockDecoder.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "DibLayout.h"
#include "PngDecoder.h"

namespace brisvane {
namespace {

// What the icon source makes of a picture with alpha: a pixel is masked where the stored mask
// or alpha < 128 says so, and every masked pixel is black.
void ApplyAlphaRule(IconImage& image)
{
    // Pictures without alpha keep their stored mask and colours.
    if (!image.hasAlpha)
        return;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.MaskBit(x, y) || image.Alpha(x, y) < 128) {
                image.SetMaskBit(x, y, true);
                // The alpha byte is kept. For example, alpha 100 sets the mask bit and turns the
                // pixel black while keeping alpha 100.
                image.SetPixel(x, y, Rgb{}, image.Alpha(x, y));
            }
}

bool PngHasAlpha(const PngPixels& png)
{
    // Index 3 and every fourth byte after it are the alpha bytes of the BGRA pixels.
    for (size_t at = 3; at < png.bgra.size(); at += 4)
        if (png.bgra[at] != 0)
            return true;
    return false;
}

IconImage SamplePng(const PngPixels& png, int width, int height)
{
    IconImage image = IconImage::TrueColor(width, height);
    // An all-zero alpha channel counts as none: the pixels get alpha 0 and ApplyAlphaRule leaves
    // them unmasked.
    image.hasAlpha = PngHasAlpha(png);
    for (int y = 0; y < height; ++y) {
        // For example, a 32-row PNG sampled to 16 rows: y = 0 reads source row 1 * 32 / 32 = 1,
        // and y = 15 reads 31 * 32 / 32 = 31.
        const int64_t sy = SourceCoordinate(y, png.height, height);
        for (int x = 0; x < width; ++x) {
            const int64_t sx = SourceCoordinate(x, png.width, width);
            const uint8_t* p = png.bgra.data() + 4 * (sy * png.width + sx);
            image.SetPixel(x, y, Rgb{p[2], p[1], p[0]}, image.hasAlpha ? p[3] : 0);
        }
    }
    return image;
}

// PNG images inside icons stay far below this; a block declaring more is not decoded.
constexpr uint64_t MaxPngBytes = 64 * 1024 * 1024;

} // namespace

bool BlockIsPng(const ImageBlock& block)
{
    // At most 8 bytes, fewer when the block stores less, so a tiny block is tested only on what it
    // holds.
    const std::vector<uint8_t> signature = block.Bytes(0, std::min<uint64_t>(8, block.StoredSize()));
    return IsPng(ByteView(signature.data(), signature.size()));
}

std::vector<uint8_t> PngBytes(const ImageBlock& block)
{
    // Only the first MaxPngBytes of a larger block are taken.
    return block.Bytes(0, std::min(block.StoredSize(), MaxPngBytes));
}

PngBlockReads::PngBlockReads(const ImageBlock& block)
    : size_(std::min(block.StoredSize(), MaxPngBytes)),
      reader_([this, &block](uint64_t offset, size_t length, uint8_t* out) {
          // Caught here so that no exception unwinds through libpng; returning false reports the
          // failed read instead.
          try {
              block.Read(offset, length, out);
              return true;
          } catch (...) {
              // Only the first failure is kept; later failed reads just return false.
              if (!failure_)
                  failure_ = std::current_exception();
              return false;
          }
      })
{
}

void PngBlockReads::Rethrow() const
{
    if (failure_)
        std::rethrow_exception(failure_);
}

std::optional<IconBlockInfo> DescribeIconBlock(const ImageBlock& block)
{
    if (BlockIsPng(block)) {
        // Only the chunks before the image data are read: a PNG is described from its header.
        const PngBlockReads reads(block);
        const auto size = ReadPngSize(reads.Size(), reads.Reader());
        // A read error throws here even if ReadPngSize returned a size.
        reads.Rethrow();
        if (!size)
            return std::nullopt;
        return IconBlockInfo{size->width, size->height, 32, true};
    }
    const auto layout = ReadDibLayout(block);
    if (!layout)
        return std::nullopt;
    // The width is clamped to INT32_MAX before narrowing to int; the height is narrowed as it
    // stands.
    return IconBlockInfo{static_cast<int>(std::min<int64_t>(layout->width, INT32_MAX)),
                         static_cast<int>(layout->height), layout->bitCount, false};
}

std::optional<IconImage> DecodeIconBlock(const ImageBlock& block, int width, int height)
{
    // Non-positive target sizes give nothing before the block is looked at.
    if (width <= 0 || height <= 0)
        return std::nullopt;
    if (BlockIsPng(block)) {
        const std::vector<uint8_t> bytes = PngBytes(block);
        const auto png = DecodePng(ByteView(bytes.data(), bytes.size()));
        if (!png)
            return std::nullopt;
        IconImage image = SamplePng(*png, width, height);
        ApplyAlphaRule(image);
        return image;
    }
    const auto layout = ReadDibLayout(block);
    if (!layout)
        return std::nullopt;
    IconImage image = layout->Sample(block, width, height);
    ApplyAlphaRule(image);
    return image;
}

} // namespace brisvane
