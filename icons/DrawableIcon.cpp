/*
 * Keeps one icon as a decoded image, as encoded bytes, or as a loaded file read where it lies, and
 * moves between these forms lazily. SetImage and LoadIconFile each replace the other forms.
 * DecodedImage fills the image from a loaded file, and SaveIconFile fills the encoded bytes from
 * the image.
 */
#include "DrawableIcon.h"

#include <algorithm>

#include "images/SixteenColorEncoder.h"
#include "support/Errors.h"
#include "support/WholeFileWriter.h"

namespace brisvane {

void DrawableIcon::SetImage(std::optional<IconImage> image)
{
    // Clearing the decoded size makes IconWidth fall back to 32 until the next decoding.
    image_ = std::move(image);
    encoded_.reset();
    loaded_.reset();
    decodedWidth_ = decodedHeight_ = 0;
}

void DrawableIcon::LoadIconFile(const FileLocation& location)
{
    // Loaded into a local first, so a throw leaves every member as it was.
    LoadedIconFile loaded = brisvane::LoadIconFile(location);
    image_.reset();
    encoded_.reset();
    loaded_ = std::move(loaded);
    decodedWidth_ = decodedHeight_ = 0;
}

std::optional<std::vector<uint8_t>> DrawableIcon::StoredBytes() const
{
    if (loaded_)
        return loaded_->file->Bytes(0, static_cast<size_t>(loaded_->file->Size()));
    return encoded_;
}

const IconImage& DrawableIcon::DecodedImage()
{
    // The decoded size is set only here, after a successful decoding.
    if (!image_) {
        if (!loaded_)
            throw EInvalidGraphic::Icon();
        DecodedIcon decoded = DecodeIconFile(*loaded_);
        image_ = std::move(decoded.image);
        decodedWidth_ = decoded.width;
        decodedHeight_ = decoded.height;
    }
    return *image_;
}

void DrawableIcon::SaveIconFile(const std::string& path)
{
    WholeFileWriter file(path);
    if (loaded_) {
        // Copied a piece at a time: an icon file can be of any size.
        constexpr uint64_t Piece = 1 << 20;
        const ByteSource& source = *loaded_->file;
        for (uint64_t at = 0; at < source.Size(); at += Piece) {
            const std::vector<uint8_t> bytes = source.Bytes(at, static_cast<size_t>(std::min(Piece, source.Size() - at)));
            file.Write(bytes.data(), bytes.size());
        }
    } else {
        if (!encoded_) {
            if (!image_)
                throw EInvalidGraphic::Icon();
            // Kept, so a second save writes the same bytes without encoding again.
            encoded_ = EncodeIconImage(*image_);
        }
        file.Write(encoded_->data(), encoded_->size());
    }
    file.Commit();
}

} // namespace brisvane
