#pragma once
// One icon group as an application icon of a freedesktop icon theme, the layout of
// ~/.local/share/icons/hicolor: DIR/WxW/apps/NAME.png for every square size the group holds.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GroupExport.h"
#include "ImageChoice.h"

namespace brisvane {

// DIR/WxW/apps/NAME.png
std::string ThemeFileName(const std::string& themeFolder, int side, const std::string& name);

// The square sides the group's images have, smallest first.
std::vector<int> ThemeSides(const IconGroup& group);

struct ThemeHooks {
    ExportHooks saves; // saved and failed, as the exports hear of them
    std::function<void(size_t place, const IconBlockInfo& info)> notSquare; // an image the theme has no place for
    std::function<void(int side)> undecodable; // a size none of whose images decodes
};

// Writes one PNG for each square size of the group (a stored PNG as stored when it is sound, else
// 8-bit RGBA), each whole or not at all, making the folders it needs; never over `input`.
IconSaveTally ExportIconTheme(const IconGroup& group, const std::string& themeFolder, const std::string& name,
                              const ThemeHooks& hooks, const std::optional<FileIdentity>& input);

} // namespace brisvane
