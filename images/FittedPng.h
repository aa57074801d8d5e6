#pragma once
// PNG pictures fitted to a size as they decode: only a row of the whole picture is held.
#include <functional>
#include <optional>

#include "ImageBlock.h"
#include "ImageFit.h"
#include "RgbaImage.h"
#include "support/ByteView.h"

namespace brisvane {

// The fit for a picture of a size.
using FitForSize = std::function<RowFit(int width, int height)>;

// Nothing when the PNG does not decode.
std::optional<RgbaImage> DecodeFittedPng(ByteView png, const FitForSize& fit);
// A block's PNG, read from the block as libpng asks.
std::optional<RgbaImage> DecodeFittedPng(const ImageBlock& block, const FitForSize& fit);

} // namespace brisvane
