#pragma once
// pack's inputs read to their headers: a PNG file's size, an icon or cursor file's images as
// stored. Nothing is decoded here, so every input's cost is known before any picture is made.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "containers/CursorFile.h"
#include "images/ImageBlock.h"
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

// One image an input gives: a PNG file, or an icon or cursor file's image as stored. Its size,
// depth and hotspot are the image's own, read from its header, whatever its entry states.
struct PackImage {
    std::string input;          // how refusals name its file
    int position = 0;           // an icon or cursor file's image: its entry's number, from 1
    int width = 0;              // its own size
    int height = 0;
    std::vector<uint8_t> png;   // a PNG file's bytes, decoded only when its picture is needed
    std::optional<ImageBlock> block; // a stored image
    uint64_t extent = 0;             // and how many of its bytes make it: a bitmap's, mask and all
    std::optional<Hotspot> hotspot;  // a cursor's image: its stored hotspot
    int bitCount = 32;

    bool IsPngFile() const { return !block; }
};

// A refusal about one image, `why` led by "image 2: " for an icon or cursor file's.
PackRefusal ImageRefusal(const PackImage& image, const std::string& why, bool usage);

// Why a PNG file's picture does not decode, as refusals say it: "PNG cut short: ..." when its bytes
// end before its IEND chunk (a download or copy broken off), else "PNG that does not decode".
std::string PngFailure(const std::vector<uint8_t>& png);

// The largest PNG file read: far above any picture a side of MaxPngSide needs.
constexpr uint64_t MaxPackPngBytes = uint64_t{64} << 20;

// The images of `file`, named `input` in refusals: a PNG file (any colour type and depth), or
// every image of an icon or cursor file, in entry order. Throws PackRefusal for anything else, a
// PNG whose header does not read, a directory or an image the file cuts short (each saying what
// was short), an image no reader takes.
std::vector<PackImage> ReadPackInput(const std::shared_ptr<const ByteSource>& file, const std::string& input);

} // namespace brisvane
