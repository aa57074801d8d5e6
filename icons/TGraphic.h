#pragma once
// A graphic that a picture can hold and save: an icon object or, later, a bitmap.
#include <string>

namespace brisvane {

class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual void SaveToFile(const std::string& path) = 0;
};

} // namespace brisvane
