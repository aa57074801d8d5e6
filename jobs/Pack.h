#pragma once
// pack: an icon or cursor file made of PNG pictures and of the images of other icon and cursor
// files, each taken as it is or, with a list of sizes, made from the largest by area averaging.
#include <optional>
#include <vector>

#include "PackInput.h"
#include "containers/CursorFile.h"
#include "images/IconFileWriter.h"

namespace brisvane {

// The largest file made, and the most input read for one: far above any real icon (256 images of
// 255 x 255 in 32 bits take 69 MB), so that one image named many times, or one huge file given
// many times, stops here instead of taking all memory.
constexpr uint64_t MaxPackedBytes = uint64_t{256} << 20;

// The most pixels decoded for one file, 4 bytes each, counted from the inputs' headers before
// any is decoded: a PNG of a few kilobytes may hold 4 MiB of pixels, so the inputs' bytes alone
// do not bound what decoding them takes.
constexpr uint64_t MaxDecodedPixelBytes = uint64_t{256} << 20;

struct PackOptions {
    DirectoryFileType type = DirectoryFileType::Icon;
    // Each made from the largest image by area averaging (into a square, centred, when it is not
    // one), in this order; empty: every image as given.
    std::vector<int> sizes;
    int pngFrom = MaxIconSide; // pictures this long on their longer side and longer are stored as PNG
    // A cursor's hotspot in every image (with sizes, in the largest image's pixels, scaled); nothing:
    // a cursor image keeps its own, any other has 0,0.
    std::optional<Hotspot> hotspot;
};

// The file's bytes. Everything that can be known from the images' headers is checked before any
// picture is decoded: the count, the pixels decoded, the file's size, the sides, the hotspots.
// Without sizes each PNG file is decoded in turn and held only until it is stored; with sizes only
// the largest image is decoded. Throws PackRefusal: more than MaxIconFileImages images, pictures
// above MaxDecodedPixelBytes decoded, a file above MaxPackedBytes, a side above MaxIconSide
// without sizes, a size above the largest image, a hotspot outside every image, a cursor image's
// own hotspot outside it, a PNG that does not decode.
std::vector<uint8_t> PackImages(const std::vector<PackImage>& images, const PackOptions& options);

} // namespace brisvane
