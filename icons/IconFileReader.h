#pragma once
// Reading icon files: loading takes the bytes in and checks the type; decoding chooses one image
// and makes it the icon's picture at its directory entry's size.
#include <cstdint>
#include <string>
#include <vector>

#include "ByteView.h"
#include "IconImage.h"

namespace brisvane {

// The whole file. Throws EFOpenError for anything but a readable regular file, EReadError for
// fewer than 6 bytes, EInvalidGraphic "Icon image is not valid" for a type other than 0 or 1.
std::vector<uint8_t> LoadIconFileBytes(const std::string& path);

struct DecodedIcon {
    IconImage image;
    int width = 0;  // the chosen entry's width byte; 0 for the default application icon
    int height = 0;
};

// Chooses an image for 32 x 32 on a true-colour display and decodes it. Type 0 gives the default
// application icon. Anything that cannot be read soundly throws EInvalidGraphic.
DecodedIcon DecodeIconFile(ByteView stored);

// 32 x 32, no alpha: a window with a navy title bar on a transparent two-pixel margin.
IconImage DefaultApplicationIcon();

} // namespace brisvane
