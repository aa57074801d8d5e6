// Arbitrary bytes as an input of pack: read as a PNG, icon or cursor file, then packed as given
// into an icon file and to sizes into a cursor file.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "jobs/Pack.h"
#include "support/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace brisvane;
    const auto file = std::make_shared<MemoryByteSource>(ByteView(data, size));
    std::vector<PackImage> images;
    try {
        images = ReadPackInput(file, "input");
    } catch (const PackRefusal&) {
        return 0;
    } catch (const Exception&) {
        return 0;
    }
    PackOptions toSizes;
    toSizes.type = DirectoryFileType::Cursor;
    toSizes.sizes = {16, 1};
    toSizes.pngFrom = 16;
    toSizes.hotspot = Hotspot{3, 3};
    for (const PackOptions& options : {PackOptions{}, toSizes}) {
        try {
            PackImages(images, options);
        } catch (const PackRefusal&) {
        } catch (const Exception&) {
        }
    }
    return 0;
}
