#include "IconPreview.h"

#include <memory>

namespace brisvane {

IconPreview::IconPreview()
{
    auto icon = std::make_unique<TIcon>();
    icon_ = icon.get();
    picture_.Assign(std::move(icon));
}

void IconPreview::Put(IconSource& source, const FileLocation& file, int index)
{
    icon_->SetImage(source.Icon(file, index));
}

} // namespace brisvane
