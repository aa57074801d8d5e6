#include "TIcon.h"

#include "Errors.h"
#include "IconEncoder.h"
#include "WholeFileWriter.h"

namespace brisvane {

void TIcon::SetImage(std::optional<IconImage> image)
{
    image_ = std::move(image);
    stored_.reset();
}

void TIcon::SaveIconFile(const std::string& path)
{
    WholeFileWriter file(path);
    if (!stored_) {
        if (!image_)
            throw EInvalidGraphic::Icon();
        stored_ = EncodeIconImage(*image_);
    }
    file.Write(stored_->data(), stored_->size());
    file.Commit();
}

} // namespace brisvane
