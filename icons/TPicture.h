#pragma once
// The picture of an image control: at most one graphic.
#include <memory>
#include <string>

#include "TGraphic.h"

namespace brisvane {

class TPicture {
public:
    void Assign(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
    TGraphic* Graphic() const { return graphic_.get(); }

    // Hands the save to the graphic; with no graphic, does nothing and creates no file.
    void SavePictureFile(const std::string& path) const
    {
        if (graphic_)
            graphic_->SaveToFile(path);
    }

private:
    std::unique_ptr<TGraphic> graphic_;
};

} // namespace brisvane
