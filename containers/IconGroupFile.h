#pragma once
// A group of an executable as a complete icon file, its images as stored.
#include <cstdint>
#include <optional>
#include <vector>

#include "ContainerGroup.h"
#include "images/IconFileWriter.h"

namespace brisvane {

// More than any real group holds; a hostile group naming one image thousands of times stops here.
constexpr uint64_t MaxIconFileSize = uint64_t{64} << 20;

// The 6-byte header, one 16-byte entry per image (the group entry's first 8 bytes, the image's
// stored size, its offset), then the images in group order, each block once: entries naming a
// block already written point at its bytes. An entry whose image is absent (or has no stored
// bytes) is left out; nothing when none is left. Throws EOutOfMemory above MaxIconFileSize. A
// cursor file is the same with its type, each entry's head holding the hotspot.
std::optional<std::vector<uint8_t>> AssembleIconFile(const IconGroup& group,
                                                     DirectoryFileType type = DirectoryFileType::Icon);

// The size of the file AssembleIconFile makes, without reading an image; 0 when it makes none.
uint64_t IconFileSize(const IconGroup& group);

} // namespace brisvane
