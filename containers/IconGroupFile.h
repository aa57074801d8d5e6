#pragma once
// A group of an executable as a complete icon file, its images as stored.
#include <cstdint>
#include <optional>
#include <vector>

#include "ContainerGroup.h"

namespace brisvane {

// More than any real group holds; a hostile group naming one image thousands of times stops here.
constexpr uint64_t MaxIconFileSize = uint64_t{64} << 20;

// The size of the icon file AssembleIconFile makes of `group`, checked against MaxIconFileSize.
uint64_t IconFileSize(const IconGroup& group);

// The 6-byte header, one 16-byte entry per image (the group entry's first 8 bytes, the image's
// stored size, its offset), then the images in group order. An entry whose image is absent (or has
// no stored bytes) is left out; nothing when none is left. Throws EOutOfMemory above
// MaxIconFileSize.
std::optional<std::vector<uint8_t>> AssembleIconFile(const IconGroup& group);

} // namespace brisvane
