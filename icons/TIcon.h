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

protected:
    std::optional<IconImage> image_;
    std::optional<std::vector<uint8_t>> stored_;
};

} // namespace brisvane
