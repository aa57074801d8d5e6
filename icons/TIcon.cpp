/*
 * Holds an icon as a decoded image, stored file bytes, or both, producing one from the other only
 * when asked. DecodedImage decodes the stored bytes on first use. SaveIconFile encodes the image
 * once and keeps the result as the stored bytes.
 */
#include "TIcon.h"

#include "Errors.h"
#include "IconEncoder.h"
#include "IconFileReader.h"
#include "WholeFileWriter.h"

namespace brisvane {

void TIcon::SetImage(std::optional<IconImage> image)
{
    image_ = std::move(image);
    stored_.reset();
    decodedWidth_ = decodedHeight_ = 0;
}

void TIcon::LoadIconFile(const std::string& path)
{
    // The file is read before any member changes, so a throw keeps the old contents.
    std::vector<uint8_t> bytes = LoadIconFileBytes(path);
    image_.reset();
    stored_ = std::move(bytes);
    decodedWidth_ = decodedHeight_ = 0;
}

const IconImage& TIcon::DecodedImage()
{
    if (!image_) {
        if (!stored_)
            throw EInvalidGraphic::Icon();
        // If decoding throws, image_ stays empty and the next call tries again.
        DecodedIcon decoded = DecodeIconFile(ByteView(stored_->data(), stored_->size()));
        image_ = std::move(decoded.image);
        decodedWidth_ = decoded.width;
        decodedHeight_ = decoded.height;
    }
    return *image_;
}

void TIcon::SaveIconFile(const std::string& path)
{
    WholeFileWriter file(path);
    if (!stored_) {
        if (!image_)
            throw EInvalidGraphic::Icon();
        // Encoding happens after the writer has made its temporary file, so an unwritable target
        // fails before any encoding work.
        stored_ = EncodeIconImage(*image_);
    }
    file.Write(stored_->data(), stored_->size());
    // Without Commit, the writer's destructor removes the temporary file, so a failed Write leaves
    // the target untouched.
    file.Commit();
}

} // namespace brisvane
