#pragma once
// One icon group as an application icon of a freedesktop icon theme, the layout of
// ~/.local/share/icons/hicolor: DIR/WxW/apps/NAME.png for every square size the group holds that
// the hicolor theme lists.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GroupExport.h"
#include "ImageChoice.h"

namespace brisvane {

// The sizes of the application folders (WxW/apps) that hicolor's index.theme lists
// (hicolor-icon-theme 0.17, Debian 12): a lookup searches only the folders the index lists, so an
// icon in any other is never found.
const std::vector<int>& HicolorAppSides();

// DIR/WxW/apps/NAME.png
std::string ThemeFileName(const std::string& themeFolder, int side, const std::string& name);

// The square sides the group's images have, smallest first.
std::vector<int> ThemeSides(const IconGroup& group);

struct ThemeHooks {
    ExportHooks saves; // saved and failed, as the exports hear of them
    std::function<void(size_t place, const IconBlockInfo& info)> notSquare; // an image the theme has no place for
    std::function<void(int side)> undecodable; // a size none of whose images decodes
    std::function<void(int side)> unlisted;    // a square size hicolor lists no folder for: not written
};

// Writes one PNG for each square size of the group that hicolor lists (a stored PNG as stored when
// it is sound, else 8-bit RGBA), each whole or not at all, making the folders it needs; never over
// `input`.
IconSaveTally ExportIconTheme(const IconGroup& group, const std::string& themeFolder, const std::string& name,
                              const ThemeHooks& hooks, const std::optional<FileIdentity>& input);

} // namespace brisvane
