// Arbitrary bytes through the icon source: the count, then every icon query.
#include <cstddef>
#include <cstdint>

#include "icons/IconIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto index = brisvane::IconIndex::Parse(brisvane::ByteView(data, size));
    // A crafted directory may claim 131070 groups; the first few hundred cover every code path.
    const int count = index.Count() < 512 ? index.Count() : 512;
    for (int i = -1; i <= count; ++i) {
        index.Describe(i);
        index.Icon(i);
    }
    return 0;
}
