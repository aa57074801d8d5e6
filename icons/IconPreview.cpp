/*
 * Hands icon `index` of the file, or its absence, to the preview icon.
 */
#include "IconPreview.h"

namespace brisvane {

void IconPreview::Put(IconSource& source, const FileLocation& file, int index)
{
    icon_.SetImage(source.Icon(file, index));
}

} // namespace brisvane
