// Arbitrary bytes as an animated cursor file: the chunk walk, the tables, every frame read as an
// icon or cursor file, the frame shown first read alone, and the images of the first frames
// described and decoded.
#include <cstddef>
#include <cstdint>

#include "containers/AnimatedCursor.h"
#include "images/IconBlockDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace brisvane;
    const auto source = std::make_shared<MemoryByteSource>(ByteView(data, size));
    const auto ani = ReadAnimatedCursor(source);
    ReadFirstShownFrame(source);
    if (!ani)
        return 0;
    // Decoding costs more: the first few frames reach every path.
    for (size_t i = 0; i < ani->frames.size() && i < 4; ++i) {
        if (!ani->frames[i].images)
            continue;
        for (const GroupImage& image : ani->frames[i].images->group.images) {
            if (!image.block)
                continue;
            DescribeIconBlock(*image.block);
            DecodeIconBlock(*image.block, 32, 32);
        }
    }
    return 0;
}
