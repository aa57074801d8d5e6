#pragma once
// The icon preview used as a buffer: every extracted icon is put here and saved from here.
#include <string>

#include "DrawableIcon.h"
#include "containers/IconSource.h"

namespace brisvane {

class IconPreview {
public:
    // The icon takes icon `index` of `path`, or becomes empty when there is none.
    void Put(IconSource& source, const FileLocation& file, int index);
    void Put(IconSource& source, const std::string& path, int index) { Put(source, FileLocation::Path(path), index); }
    bool IsEmpty() const { return icon_.Empty(); }
    // Saves the icon: the icon file writer replaces any file of that name.
    void Save(const std::string& path) { icon_.SaveIconFile(path); }

    DrawableIcon& Icon() { return icon_; }
    const DrawableIcon& Icon() const { return icon_; }

private:
    DrawableIcon icon_;
};

} // namespace brisvane
