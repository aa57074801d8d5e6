#pragma once
// One icon as the program draws and saves it: its image, the stored bytes of one icon file
// (encoded from the image, or a loaded file read where it lies), both, or neither (empty).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "containers/IconFileReader.h"
#include "images/IconImage.h"
#include "support/FileLocation.h"

namespace brisvane {

class DrawableIcon {
public:
    bool Empty() const { return !image_ && !encoded_ && !loaded_; }

    // A new image (or none, which leaves the object empty) drops the old image and stored bytes.
    void SetImage(std::optional<IconImage> image);
    const std::optional<IconImage>& Image() const { return image_; }
    // The bytes a save writes; a loaded file's are read from it now.
    std::optional<std::vector<uint8_t>> StoredBytes() const;

    // Writes the stored bytes unchanged, or encodes the image once and keeps the result as the
    // stored bytes. Throws EFCreateError, EInvalidGraphic or EWriteError; the target is written
    // whole or left as it was.
    void SaveIconFile(const std::string& path);

    // Takes the icon file's header and directory in and checks its type; the image is chosen
    // and read at first use. Throws EFOpenError, EReadError or EInvalidGraphic, keeping what was
    // held before.
    void LoadIconFile(const FileLocation& location);
    void LoadIconFile(const std::string& path) { LoadIconFile(FileLocation::Path(path)); }

    // The decoded size, or the large-icon size (32) where it is 0. Never decodes.
    int IconWidth() const { return decodedWidth_ ? decodedWidth_ : LargeIconSize; }
    int IconHeight() const { return decodedHeight_ ? decodedHeight_ : LargeIconSize; }

    // The image, decoding the stored bytes on first use. A failed decoding leaves the object
    // without an image and is tried again next time. Throws EInvalidGraphic when empty.
    const IconImage& DecodedImage();

    static constexpr int LargeIconSize = 32;

private:
    std::optional<IconImage> image_;
    std::optional<std::vector<uint8_t>> encoded_;
    std::optional<LoadedIconFile> loaded_;
    int decodedWidth_ = 0;
    int decodedHeight_ = 0;
};

} // namespace brisvane
