/*
 * Decodes a PNG, from memory or from an image block, straight into a fitted picture. The decoder
 * first reports the size, which builds a RowFit from `fit`; each decoded row is then handed to
 * that fit as it arrives.
 */
#include "FittedPng.h"

#include "IconBlockDecoder.h"
#include "PngDecoder.h"

namespace brisvane {
namespace {

template <typename Decode>
std::optional<RgbaImage> Fitted(const FitForSize& fit, const Decode& decode)
{
    // Empty until the decoder reports the size; if decoding fails before that, the check below
    // returns nothing.
    std::optional<RowFit> rows;
    const bool decoded = decode([&](int width, int height) { rows.emplace(fit(width, height)); },
                                [&](const uint8_t* rgba) { rows->AddRow(rgba); });
    if (!decoded || !rows)
        return std::nullopt;
    return rows->Take();
}

} // namespace

std::optional<RgbaImage> DecodeFittedPng(ByteView png, const FitForSize& fit)
{
    return Fitted(fit, [&](const PngRowsBegin& begin, const PngRow& row) { return DecodePngRows(png, begin, row); });
}

std::optional<RgbaImage> DecodeFittedPng(const ImageBlock& block, const FitForSize& fit)
{
    const PngBlockReads reads(block);
    auto image = Fitted(fit, [&](const PngRowsBegin& begin, const PngRow& row) {
        return DecodePngRows(reads.Size(), reads.Reader(), begin, row);
    });
    // A read failure caught by the block's reader is thrown here, after libpng has returned, in
    // place of whatever the decode gave.
    reads.Rethrow();
    return image;
}

} // namespace brisvane
