#pragma once
// The icon preview used as a buffer: every extracted icon is put here and saved from here.
#include <string>

#include "TIcon.h"
#include "TPicture.h"
#include "containers/IconSource.h"

namespace brisvane {

class IconPreview {
public:
    IconPreview(); // the picture holds one icon object from start to end

    // The icon object takes icon `index` of `path`, or becomes empty when there is none.
    void Put(IconSource& source, const FileLocation& file, int index);
    void Put(IconSource& source, const std::string& path, int index) { Put(source, FileLocation::Path(path), index); }
    bool IsEmpty() const { return icon_->Empty(); }
    // Saves the picture: the icon file writer replaces any file of that name.
    void Save(const std::string& path) const { picture_.SavePictureFile(path); }

    TIcon& Icon() { return *icon_; }
    const TIcon& Icon() const { return *icon_; }

private:
    TPicture picture_;
    TIcon* icon_; // owned by picture_
};

} // namespace brisvane
