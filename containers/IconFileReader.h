#pragma once
// Reading icon files: loading takes the header and the directory in and checks the type;
// decoding chooses one image and reads just that block, at its directory entry's size. Memory is
// bounded by the directory and what the block's sampling looks at, whatever the file's size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "images/IconImage.h"
#include "support/ByteSource.h"
#include "support/ByteView.h"
#include "support/FileLocation.h"

namespace brisvane {

// An icon file taken in: its header and as many directory entries as the file holds, and the
// file the images are read from.
struct LoadedIconFile {
    std::shared_ptr<const ByteSource> file;
    std::vector<uint8_t> directory;
};

// Throws EFOpenError for anything but a readable regular file, EReadError for fewer than 6
// bytes, EInvalidGraphic "Icon image is not valid" for a type other than 0 or 1.
LoadedIconFile LoadIconFile(const FileLocation& location);

struct DecodedIcon {
    IconImage image;
    int width = 0;  // the chosen entry's width byte; 0 for the default application icon
    int height = 0;
};

// Chooses an image for 32 x 32 on a true-colour display and decodes it. Type 0 gives the default
// application icon. Anything that cannot be read soundly throws EInvalidGraphic.
DecodedIcon DecodeIconFile(const LoadedIconFile& icon);
// The same over a whole icon file in memory.
DecodedIcon DecodeIconFile(ByteView stored);

// 32 x 32, no alpha: a window with a navy title bar on a transparent two-pixel margin.
IconImage DefaultApplicationIcon();

} // namespace brisvane
