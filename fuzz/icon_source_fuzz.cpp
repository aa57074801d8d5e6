// Arbitrary bytes through the icon source: the count, then every icon query, and each group
// through the full-quality exports, the JSON listing and the thumbnail.
#include <cstddef>
#include <cstdint>

#include "containers/IconIndex.h"
#include "jobs/GroupChoice.h"
#include "jobs/GroupExport.h"
#include "jobs/GroupJson.h"
#include "jobs/Thumbnail.h"
#include "support/PrintableText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace brisvane;
    const auto index = IconIndex::Parse(ByteView(data, size));
    index.KindByContent();
    // A crafted directory may claim 131070 groups; the first few hundred cover every code path.
    const int count = index.Count() < 512 ? index.Count() : 512;
    for (int i = -1; i <= count; ++i) {
        index.Describe(i);
        index.Icon(i);
        if (const auto name = index.NameAt(i))
            Printable(NameText(*name)); // as a message shows it
    }
    // Whole groups cost more (every image may be decoded): the first few are enough.
    for (int i = 0; i < count && i < 4; ++i) {
        const auto group = index.Group(i);
        GroupJson(i, group);
        if (!group)
            continue;
        ExportGroup(*group, {ExportKind::Original, 0});
        ExportGroup(*group, {ExportKind::Png, 0});
        ExportGroup(*group, {ExportKind::Png, 24});
        GroupThumbnail(*group, 16);
    }
    return 0;
}
