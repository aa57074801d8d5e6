#pragma once
// The icon object: its image, the stored bytes of one icon file, both, or neither (empty).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IconImage.h"
#include "TGraphic.h"

namespace brisvane {

class TIcon : public TGraphic {
public:
    bool Empty() const { return !image_ && !stored_; }

    // A new image (or none, which leaves the object empty) drops the old image and stored bytes.
    void SetImage(std::optional<IconImage> image);
    const std::optional<IconImage>& Image() const { return image_; }
    const std::optional<std::vector<uint8_t>>& StoredBytes() const { return stored_; }

    // Writes the stored bytes unchanged, or encodes the image once and keeps the result as the
    // stored bytes. Throws EFCreateError, EInvalidGraphic or EWriteError; the target is written
    // whole or left as it was.
    void SaveIconFile(const std::string& path);
    void SaveToFile(const std::string& path) override { SaveIconFile(path); }

    // Takes the whole icon file in and checks its type; the image is chosen and decoded at first
    // use. Throws EFOpenError, EReadError or EInvalidGraphic, keeping what was held before.
    void LoadIconFile(const std::string& path);

    // The decoded size, or the large-icon size (32) where it is 0. Never decodes.
    int IconWidth() const { return decodedWidth_ ? decodedWidth_ : LargeIconSize; }
    int IconHeight() const { return decodedHeight_ ? decodedHeight_ : LargeIconSize; }

    // The image, decoding the stored bytes on first use. A failed decoding leaves the object
    // without an image and is tried again next time. Throws EInvalidGraphic when empty.
    const IconImage& DecodedImage();

    static constexpr int LargeIconSize = 32;

protected:
    std::optional<IconImage> image_;
    std::optional<std::vector<uint8_t>> stored_;
    int decodedWidth_ = 0;
    int decodedHeight_ = 0;
};

} // namespace brisvane
