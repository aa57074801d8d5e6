#pragma once
// pack: an icon or cursor file made of PNG pictures and of the images of other icon and cursor
// files, each taken as it is or, with a list of sizes, made from the largest by area averaging.
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "containers/CursorFile.h"
#include "images/IconFileWriter.h"
#include "images/ImageBlock.h"
#include "images/RgbaImage.h"
#include "support/ByteSource.h"

namespace brisvane {

// Why no file can be made: about one input (or none, `input` empty), bad input or a usage error.
class PackRefusal : public std::runtime_error {
public:
    PackRefusal(std::string input, const std::string& message, bool usage)
        : std::runtime_error(message), input_(std::move(input)), usage_(usage)
    {
    }
    const std::string& Input() const { return input_; }
    bool Usage() const { return usage_; }

private:
    std::string input_;
    bool usage_;
};

// One image an input gives: a PNG file's picture, or an icon or cursor file's image as stored.
struct PackImage {
    std::string input; // how refusals name its file
    int width = 0;     // its own size
    int height = 0;
    std::optional<RgbaImage> picture; // a PNG file's pixels
    std::vector<uint8_t> png;         // and its bytes, stored as they are when it is stored as PNG
    std::optional<ImageBlock> block;  // a stored image
    std::array<uint8_t, 8> entry{};   // and its entry's first 8 bytes
    bool hasHotspot = false;          // the entry is a cursor's
    int bitCount = 32;
};

// The largest file made, and the most input read for one: far above any real icon (256 images of
// 255 x 255 in 32 bits take 69 MB), so that one image named many times, or one huge file given
// many times, stops here instead of taking all memory.
constexpr uint64_t MaxPackedBytes = uint64_t{256} << 20;

// The largest PNG file read: far above any picture a side of MaxFullColorSide needs.
constexpr uint64_t MaxPackPngBytes = uint64_t{64} << 20;

// The images of `file`, named `input` in refusals: a PNG file's one picture (any colour type and
// depth, as RGBA of 8 bits), or every image of an icon or cursor file, in entry order. Throws
// PackRefusal for anything else, a PNG that does not decode, an image no reader takes; EReadError
// for a directory cut short.
std::vector<PackImage> ReadPackInput(const std::shared_ptr<const ByteSource>& file, const std::string& input);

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

// The file's bytes. Throws PackRefusal: a side above MaxIconSide without sizes, a size above the
// largest image, a hotspot outside every image, more than MaxIconFileImages images, a file above
// MaxPackedBytes.
std::vector<uint8_t> PackImages(const std::vector<PackImage>& images, const PackOptions& options);

} // namespace brisvane
