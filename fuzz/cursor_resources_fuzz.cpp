// Arbitrary bytes as an executable's cursors (cursor groups, their images and hotspots, animated
// cursors and icons inside their resources) and as a cursor file.
#include <cstddef>
#include <cstdint>

#include "containers/CursorFile.h"
#include "containers/ExecutableCursors.h"
#include "containers/IconDirectory.h"
#include "images/IconBlockDecoder.h"
#include "support/Errors.h"

namespace {

void Decode(const brisvane::CursorGroup& cursor)
{
    for (const brisvane::GroupImage& image : cursor.group.images)
        if (image.block) {
            brisvane::DescribeIconBlock(*image.block);
            brisvane::DecodeIconBlock(*image.block, 32, 32);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace brisvane;
    const auto source = std::make_shared<MemoryByteSource>(ByteView(data, size));
    DirectoryHoldsUp(*source);
    try {
        if (const auto cursor = ReadCursorFile(source))
            Decode(*cursor);
    } catch (const EReadError&) {
    }
    try {
        const auto cursors = ExecutableCursors::Read(source);
        if (!cursors)
            return 0;
        // A crafted directory may claim 131070 groups; the first few hundred cover every path.
        for (int i = 0; i < cursors->GroupCount() && i < 512; ++i) {
            const auto group = cursors->Group(i);
            if (group && i < 4)
                Decode(*group);
        }
        for (const AnimationType type : {AnimationType::Cursor, AnimationType::Icon})
            for (int i = 0; i < cursors->AnimationCount(type) && i < 4; ++i)
                cursors->Animation(type, i);
    } catch (const EReadError&) {
        // headers cut short
    }
    return 0;
}
