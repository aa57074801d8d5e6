#include "Pack.h"

#include <algorithm>

#include "containers/IconDirectory.h"
#include "images/FullColorDecoder.h"
#include "images/IconBlockDecoder.h"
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

uint32_t Big32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

PackImage ReadPng(const ByteSource& file, const std::string& input)
{
    if (file.Size() > MaxPackPngBytes)
        throw PackRefusal(input, "PNG file above " + std::to_string(MaxPackPngBytes >> 20) + " MiB", false);
    PackImage image;
    image.input = input;
    image.png = file.Bytes(0, static_cast<size_t>(file.Size()));
    // Row by row: a 16-bit picture is narrowed a row at a time, never held whole at 16 bits.
    RgbaImage picture;
    const bool decoded = DecodePngRows(
        ByteView(image.png), [&](int width, int height) { picture = RgbaImage::Transparent(width, height); },
        [&, y = 0](const uint8_t* rgba) mutable {
            std::copy_n(rgba, 4 * static_cast<size_t>(picture.width), picture.Pixel(0, y++));
        });
    if (!decoded) {
        // IHDR's width and height, to say why a picture too large for any icon is not read.
        constexpr size_t IhdrSizes = 16;
        if (image.png.size() >= IhdrSizes + 8) {
            const uint32_t width = Big32(image.png, IhdrSizes), height = Big32(image.png, IhdrSizes + 4);
            if (width > MaxPngSide || height > MaxPngSide)
                throw PackRefusal(input,
                                  "PNG of " + std::to_string(width) + " x " + std::to_string(height) +
                                      ", above the " + std::to_string(MaxPngSide) + " on a side that is read",
                                  false);
        }
        throw PackRefusal(input, "PNG that does not decode", false);
    }
    image.picture = std::move(picture);
    image.width = image.picture->width;
    image.height = image.picture->height;
    return image;
}

std::vector<PackImage> ReadIconImages(const std::shared_ptr<const ByteSource>& file, const std::string& input)
{
    const auto cursor = ReadIconOrCursorFile(file);
    if (!cursor)
        throw PackRefusal(input, "not a PNG, icon or cursor file", false);
    if (cursor->group.refusedCount)
        throw PackRefusal(input, GroupRefusal(cursor->group), false);
    std::vector<PackImage> images;
    for (size_t i = 0; i < cursor->group.images.size(); ++i) {
        const GroupImage& stored = cursor->group.images[i];
        const auto info = stored.block ? DescribeIconBlock(*stored.block) : std::nullopt;
        if (!info || stored.block->StoredSize() == 0)
            throw PackRefusal(input, "image " + std::to_string(i + 1) + ": " + EInvalidGraphic::Icon().what(), false);
        PackImage image;
        image.input = input;
        image.width = info->width;
        image.height = info->height;
        image.block = stored.block;
        image.entry = stored.entry;
        image.hasHotspot = !cursor->hotspots.empty();
        image.bitCount = info->bitCount;
        images.push_back(std::move(image));
    }
    return images;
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

Hotspot StoredHotspot(const PackImage& image)
{
    if (!image.hasHotspot)
        return {};
    return {static_cast<uint16_t>(image.entry[4] | image.entry[5] << 8),
            static_cast<uint16_t>(image.entry[6] | image.entry[7] << 8)};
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

// An image as given: a picture stored anew, a stored image with its bytes and entry, the entry's
// last two words made those of the file's kind.
IconFileImage AsGiven(const PackImage& image, const PackOptions& options)
{
    const bool cursor = options.type == DirectoryFileType::Cursor;
    const Hotspot hotspot = ClampedInto(options.hotspot ? *options.hotspot : StoredHotspot(image), image.width,
                                        image.height);
    if (image.picture)
        return StorePicture(*image.picture, &image.png, options, hotspot);
    IconFileImage out;
    out.entry = image.entry;
    out.block = image.block->Bytes(0, image.block->StoredSize());
    std::array<uint16_t, 2> words{};
    if (cursor && (options.hotspot || !image.hasHotspot))
        words = {hotspot.x, hotspot.y};
    else if (!cursor && image.hasHotspot)
        words = {IconPlanes, static_cast<uint16_t>(image.bitCount)};
    else
        return out;
    out.entry[4] = static_cast<uint8_t>(words[0]);
    out.entry[5] = static_cast<uint8_t>(words[0] >> 8);
    out.entry[6] = static_cast<uint8_t>(words[1]);
    out.entry[7] = static_cast<uint8_t>(words[1] >> 8);
    return out;
}

// At most what an image takes in the file: its stored bytes, or a picture's as a bitmap or its
// PNG file.
uint64_t MostBytes(const PackImage& image)
{
    if (!image.picture)
        return image.block->StoredSize();
    const uint64_t width = static_cast<uint64_t>(image.width), height = static_cast<uint64_t>(image.height);
    return std::max<uint64_t>(40 + 4 * width * height + (width + 31) / 32 * 4 * height, image.png.size());
}

std::vector<IconFileImage> EveryImageAsGiven(const std::vector<PackImage>& images, const PackOptions& options)
{
    uint64_t total = 0;
    for (const PackImage& image : images)
        if ((total += MostBytes(image)) > MaxPackedBytes)
            throw PackRefusal(image.input,
                              "the file would be above " + std::to_string(MaxPackedBytes >> 20) + " MiB", false);
    for (const PackImage& image : images)
        if (LongerSide(image) > MaxIconSide)
            throw PackRefusal(image.input,
                              SizeText(image.width, image.height) + " is above " + std::to_string(MaxIconSide) +
                                  " on a side: give --sizes to make smaller images of it",
                              true);
    if (options.hotspot && std::none_of(images.begin(), images.end(), [&](const PackImage& image) {
            return Inside(*options.hotspot, image.width, image.height);
        }))
        throw PackRefusal({}, "the hotspot " + HotspotText(*options.hotspot) + " lies outside every image", true);
    std::vector<IconFileImage> out;
    for (const PackImage& image : images)
        out.push_back(AsGiven(image, options));
    return out;
}

// Each size from the largest image, the hotspot scaled with it and rounded down.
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
    const Hotspot hotspot = options.hotspot ? *options.hotspot : StoredHotspot(largest);
    std::optional<RgbaImage> decoded;
    if (!largest.picture && !(decoded = DecodeFullColor(*largest.block)))
        throw PackRefusal(largest.input, EInvalidGraphic::Icon().what(), false);
    const RgbaImage& picture = largest.picture ? *largest.picture : *decoded;
    std::vector<IconFileImage> out;
    for (const int side : options.sizes) {
        const bool own = side == picture.width && side == picture.height;
        const SquarePlace place = PlaceIntoSquare(picture.width, picture.height, side);
        const Hotspot scaled{
            static_cast<uint16_t>(place.left + int64_t{hotspot.x} * place.width / picture.width),
            static_cast<uint16_t>(place.top + int64_t{hotspot.y} * place.height / picture.height)};
        const RgbaImage fitted = own ? RgbaImage{} : FitIntoSquare(picture, side);
        out.push_back(StorePicture(own ? picture : fitted, own && largest.picture ? &largest.png : nullptr, options,
                                   ClampedInto(scaled, side, side)));
    }
    return out;
}

} // namespace

std::vector<PackImage> ReadPackInput(const std::shared_ptr<const ByteSource>& file, const std::string& input)
{
    std::vector<uint8_t> start(std::min<uint64_t>(file->Size(), 8));
    if (!file->Read(0, start.size(), start.data()))
        throw EReadError();
    if (IsPng(ByteView(start))) {
        std::vector<PackImage> one;
        one.push_back(ReadPng(*file, input));
        return one;
    }
    if (file->Size() < IconDirectoryHeader::Size)
        throw PackRefusal(input, "not a PNG, icon or cursor file", false);
    return ReadIconImages(file, input);
}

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
