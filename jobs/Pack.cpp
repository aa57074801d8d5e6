#include "Pack.h"

#include <algorithm>

#include "images/FullColorDecoder.h"
#include "images/ImageFit.h"
#include "images/PngDecoder.h"
#include "images/PngWriter.h"
#include "images/StoredPng.h"
#include "support/Errors.h"

namespace brisvane {
namespace {

constexpr uint16_t IconPlanes = 1;
constexpr uint16_t PictureBits = 32;

std::string SizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string MiBText(uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

int LongerSide(const PackImage& image)
{
    return std::max(image.width, image.height);
}

// The largest by its longer side, then its area; the first of equals.
const PackImage& Largest(const std::vector<PackImage>& images)
{
    return *std::max_element(images.begin(), images.end(), [](const PackImage& a, const PackImage& b) {
        return std::make_pair(LongerSide(a), int64_t{a.width} * a.height) <
               std::make_pair(LongerSide(b), int64_t{b.width} * b.height);
    });
}

std::string HotspotText(const Hotspot& hotspot)
{
    return std::to_string(hotspot.x) + "," + std::to_string(hotspot.y);
}

bool Inside(const Hotspot& hotspot, int width, int height)
{
    return hotspot.x < width && hotspot.y < height;
}

Hotspot ClampedInto(Hotspot hotspot, int width, int height)
{
    return {static_cast<uint16_t>(std::min<int>(hotspot.x, width - 1)),
            static_cast<uint16_t>(std::min<int>(hotspot.y, height - 1))};
}

// --- what the inputs' headers say it costs, checked before anything is decoded ------------------

// The pictures decoded, 4 bytes a pixel, above MaxDecodedPixelBytes: refused, naming the input
// that passes it.
void RefuseDecodingAbove(const std::vector<const PackImage*>& decoded)
{
    uint64_t total = 0;
    for (const PackImage* image : decoded)
        if ((total += 4 * uint64_t(image->width) * uint64_t(image->height)) > MaxDecodedPixelBytes)
            throw PackRefusal(image->input, "the pictures would be above " + MiBText(MaxDecodedPixelBytes) + " decoded",
                              false);
}

// At most what an image takes in the file: a stored image's bytes, or a picture's as a bitmap or
// its PNG file.
uint64_t MostBytes(const PackImage& image)
{
    if (!image.IsPngFile())
        return image.extent;
    const uint64_t width = static_cast<uint64_t>(image.width), height = static_cast<uint64_t>(image.height);
    return std::max<uint64_t>(40 + 4 * width * height + (width + 31) / 32 * 4 * height, image.png.size());
}

void RefuseFileAbove(const std::vector<PackImage>& images)
{
    uint64_t total = 0;
    for (const PackImage& image : images)
        if ((total += MostBytes(image)) > MaxPackedBytes)
            throw PackRefusal(image.input, "the file would be above " + MiBText(MaxPackedBytes), false);
}

// A PNG file too large for an entry is the user's to make smaller (--sizes does); an icon or
// cursor file stating such an image is a file no entry can describe.
void RefuseSidesAbove(const std::vector<PackImage>& images)
{
    for (const PackImage& image : images) {
        if (LongerSide(image) <= MaxIconSide)
            continue;
        const std::string size = SizeText(image.width, image.height);
        const std::string remedy = "give --sizes to make smaller images of it";
        if (image.IsPngFile())
            throw PackRefusal(image.input, size + " is above " + std::to_string(MaxIconSide) + " on a side: " + remedy,
                              true);
        throw ImageRefusal(image, size + ", above the " + std::to_string(MaxIconSide) + " on a side an entry states: " +
                                      remedy,
                           false);
    }
}

// A cursor image's own hotspot, where the file made keeps it, must lie inside the image, as one
// given with --hotspot must: the same point is refused from a file as from the command line.
void RefuseStoredHotspotOutside(const PackImage& image, const PackOptions& options)
{
    if (options.type != DirectoryFileType::Cursor || options.hotspot || !image.hotspot ||
        Inside(*image.hotspot, image.width, image.height))
        return;
    throw ImageRefusal(image,
                       "the hotspot " + HotspotText(*image.hotspot) + " lies outside the image, " +
                           SizeText(image.width, image.height),
                       false);
}

// --- the images made ------------------------------------------------------------------------------

// A PNG file's picture, row by row: a 16-bit picture is narrowed a row at a time, never held
// whole at 16 bits.
RgbaImage DecodePngFile(const PackImage& image)
{
    RgbaImage picture;
    const bool decoded = DecodePngRows(
        ByteView(image.png), [&](int width, int height) { picture = RgbaImage::Transparent(width, height); },
        [&, y = 0](const uint8_t* rgba) mutable {
            std::copy_n(rgba, 4 * static_cast<size_t>(picture.width), picture.Pixel(0, y++));
        });
    if (!decoded)
        throw PackRefusal(image.input, PngFailure(image.png), false);
    return picture;
}

// The image's picture at its own size: a PNG file's, or a stored image's as the PNG export reads it.
RgbaImage Picture(const PackImage& image)
{
    if (image.IsPngFile())
        return DecodePngFile(image);
    auto decoded = DecodeFullColor(*image.block);
    if (!decoded)
        throw ImageRefusal(image, EInvalidGraphic::Icon().what(), false);
    return std::move(*decoded);
}

// A picture the program stores: PNG from the threshold on (a PNG file's own bytes when they are
// the picture unchanged and whole), else a 32-bit bitmap.
IconFileImage StorePicture(const RgbaImage& picture, const std::vector<uint8_t>* ownPng, const PackOptions& options,
                           Hotspot hotspot)
{
    IconFileImage out;
    const bool cursor = options.type == DirectoryFileType::Cursor;
    out.entry = PictureEntry(picture.width, picture.height, cursor ? hotspot.x : IconPlanes,
                             cursor ? hotspot.y : PictureBits);
    if (std::max(picture.width, picture.height) < options.pngFrom)
        out.block = EncodeBitmapBlock(picture);
    else if (ownPng && PngWritableAsStored(ByteView(*ownPng)))
        out.block = *ownPng;
    else
        out.block = EncodePng(picture);
    return out;
}

// A stored image as it is: its bytes to its extent (a mask the file leaves out written clear, as
// every reader reads it), its entry stated from the image itself: its size, the colour count of a
// palette below 256 colours (0 otherwise, as the format has it), then one plane and its depth, or
// the hotspot.
IconFileImage StoredAsItIs(const PackImage& image, const PackOptions& options, Hotspot hotspot)
{
    const bool cursor = options.type == DirectoryFileType::Cursor;
    IconFileImage out;
    out.entry = PictureEntry(image.width, image.height, cursor ? hotspot.x : IconPlanes,
                             cursor ? hotspot.y : static_cast<uint16_t>(image.bitCount));
    if (image.bitCount < 8)
        out.entry[2] = static_cast<uint8_t>(1u << image.bitCount);
    out.block = image.block->Bytes(0, std::min(image.block->StoredSize(), image.extent));
    out.block.resize(static_cast<size_t>(image.extent), 0);
    return out;
}

// An image as given: a picture decoded and stored anew (held only until it is), a stored image
// as it is. The hotspot: the one given, clamped into the image, else the image's own, else 0,0.
IconFileImage AsGiven(const PackImage& image, const PackOptions& options)
{
    Hotspot hotspot = image.hotspot.value_or(Hotspot{});
    if (options.hotspot)
        hotspot = ClampedInto(*options.hotspot, image.width, image.height);
    if (image.IsPngFile())
        return StorePicture(DecodePngFile(image), &image.png, options, hotspot);
    return StoredAsItIs(image, options, hotspot);
}

std::vector<IconFileImage> EveryImageAsGiven(const std::vector<PackImage>& images, const PackOptions& options)
{
    std::vector<const PackImage*> decoded;
    for (const PackImage& image : images)
        if (image.IsPngFile())
            decoded.push_back(&image);
    RefuseDecodingAbove(decoded);
    RefuseFileAbove(images);
    RefuseSidesAbove(images);
    if (options.hotspot && std::none_of(images.begin(), images.end(), [&](const PackImage& image) {
            return Inside(*options.hotspot, image.width, image.height);
        }))
        throw PackRefusal({}, "the hotspot " + HotspotText(*options.hotspot) + " lies outside every image", true);
    for (const PackImage& image : images)
        RefuseStoredHotspotOutside(image, options);
    std::vector<IconFileImage> out;
    for (const PackImage& image : images)
        out.push_back(AsGiven(image, options));
    return out;
}

// Each size from the largest image, the only one decoded, the hotspot scaled with it and
// rounded down.
std::vector<IconFileImage> EverySize(const std::vector<PackImage>& images, const PackOptions& options)
{
    const PackImage& largest = Largest(images);
    for (const int side : options.sizes)
        if (side > LongerSide(largest))
            throw PackRefusal(largest.input,
                              "--sizes " + std::to_string(side) + " would enlarge the largest image, " +
                                  SizeText(largest.width, largest.height) + "; sizes go down only",
                              true);
    if (options.hotspot && !Inside(*options.hotspot, largest.width, largest.height))
        throw PackRefusal(largest.input,
                          "the hotspot " + HotspotText(*options.hotspot) + " lies outside the largest image, " +
                              SizeText(largest.width, largest.height),
                          true);
    RefuseStoredHotspotOutside(largest, options);
    RefuseDecodingAbove({&largest});
    const Hotspot hotspot = options.hotspot ? *options.hotspot : largest.hotspot.value_or(Hotspot{});
    const RgbaImage picture = Picture(largest);
    std::vector<IconFileImage> out;
    for (const int side : options.sizes) {
        const bool own = side == picture.width && side == picture.height;
        const SquarePlace place = PlaceIntoSquare(picture.width, picture.height, side);
        const Hotspot scaled{
            static_cast<uint16_t>(place.left + int64_t{hotspot.x} * place.width / picture.width),
            static_cast<uint16_t>(place.top + int64_t{hotspot.y} * place.height / picture.height)};
        const RgbaImage fitted = own ? RgbaImage{} : FitIntoSquare(picture, side);
        out.push_back(StorePicture(own ? picture : fitted, own && largest.IsPngFile() ? &largest.png : nullptr,
                                   options, ClampedInto(scaled, side, side)));
    }
    return out;
}

} // namespace

std::vector<uint8_t> PackImages(const std::vector<PackImage>& images, const PackOptions& options)
{
    if (images.empty())
        throw PackRefusal({}, "no image to pack", true);
    const size_t count = options.sizes.empty() ? images.size() : options.sizes.size();
    if (count > MaxIconFileImages)
        throw PackRefusal(options.sizes.empty() ? images[MaxIconFileImages].input : std::string(),
                          std::to_string(count) + " images, above the " + std::to_string(MaxIconFileImages) +
                              " a file holds",
                          true);
    return AssembleIconDirectoryFile(options.type, options.sizes.empty() ? EveryImageAsGiven(images, options)
                                                                         : EverySize(images, options));
}

} // namespace brisvane
