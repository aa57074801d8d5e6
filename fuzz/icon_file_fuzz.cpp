// Arbitrary bytes as an icon file: the load's checks, the decoding and a rendering.
#include <cstddef>
#include <cstdint>

#include "bitmaps/RenderIconFile.h"
#include "containers/IconFileReader.h"
#include "support/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const brisvane::ByteView bytes(data, size);
    if (size < 6 || bytes.U16(2) > 1)
        return 0; // refused at load
    try {
        const brisvane::DecodedIcon icon = brisvane::DecodeIconFile(bytes);
        brisvane::BitmapCanvas buffer;
        buffer.Fill(255);
        brisvane::DrawIconImage(buffer, icon.image, icon.width ? icon.width : 32, icon.height ? icon.height : 32);
        brisvane::Rect frame{0, 0, 61, 41};
        brisvane::DrawBevelFrame(buffer, frame, brisvane::ButtonHighlight, brisvane::ButtonShadow, 2);
    } catch (const brisvane::EInvalidGraphic&) {
    }
    return 0;
}
