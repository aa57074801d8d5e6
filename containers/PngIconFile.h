#pragma once
// A bare PNG file where an icon file is expected (a favicon.ico that is really a PNG, which
// browsers take): an icon file of that one image.
#include <memory>
#include <optional>

#include "ContainerGroup.h"
#include "support/ByteSource.h"

namespace brisvane {

class PngIconFile : public IconContainer {
public:
    // Nothing unless the file starts with the PNG signature.
    static std::unique_ptr<PngIconFile> Read(std::shared_ptr<const ByteSource> file);

    int Count() const override { return 1; }
    // The whole file.
    std::optional<ImageBlock> ChosenBlock(int index) const override;
    // A group named 1 of one image, its entry stating what an icon file's entry for the PNG would:
    // its width and height (256 and more as 0), no colour count, one plane, 32 bits.
    std::optional<IconGroup> Group(int index) const override;

private:
    explicit PngIconFile(std::shared_ptr<const ByteSource> file) : file_(std::move(file)) {}

    std::shared_ptr<const ByteSource> file_;
};

} // namespace brisvane
