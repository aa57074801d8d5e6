/*
 * Writes one icon group as a theme's application icons. Describe turns each group image into an
 * optional description, and ThemeSides gathers the distinct square widths in ascending order.
 * ExportIconTheme walks those sides and skips any absent from HicolorAppSides. For each remaining
 * side it picks the image with ChooseThemeImage, renders it through GroupPicture, builds the path
 * with ThemeFileName, makes the folder and hands the bytes to SaveExportFile. A failure at any
 * step is passed to a hook and the loop moves on to the next side.
 */
#include "IconTheme.h"

#include <algorithm>
#include <exception>

#include "GroupPicture.h"
#include "support/Errors.h"
#include "support/MakeFolders.h"

namespace brisvane {

namespace {

// One element per group image, in the same order, so an index into the result is also an index
// into group.images.
std::vector<std::optional<IconBlockInfo>> Describe(const IconGroup& group)
{
    std::vector<std::optional<IconBlockInfo>> images;
    for (const GroupImage& image : group.images)
        images.push_back(DescribeImage(group, image));
    return images;
}

} // namespace

const std::vector<int>& HicolorAppSides()
{
    // Must stay in ascending order, because ExportIconTheme tests membership with
    // std::binary_search.
    static const std::vector<int> sides{16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512};
    return sides;
}

std::string ThemeFileName(const std::string& themeFolder, int side, const std::string& name)
{
    const std::string size = std::to_string(side);
    std::string folder = themeFolder;
    // Strips trailing slashes but keeps a lone "/", so "/" with side 16 and name "app" gives
    // "/16x16/apps/app.png" rather than "//16x16/...".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return (folder == "/" ? "" : folder) + "/" + size + "x" + size + "/apps/" + name + ".png";
}

std::vector<int> ThemeSides(const IconGroup& group)
{
    std::vector<int> sides;
    // Only described, square images count, and duplicates are dropped: images of 32x32, 16x16,
    // 32x32 and 48x32 give sides {16, 32}.
    for (const auto& info : Describe(group))
        if (info && info->width == info->height && std::find(sides.begin(), sides.end(), info->width) == sides.end())
            sides.push_back(info->width);
    std::sort(sides.begin(), sides.end());
    return sides;
}

IconSaveTally ExportIconTheme(const IconGroup& group, const std::string& themeFolder, const std::string& name,
                              const ThemeHooks& hooks, const std::optional<FileIdentity>& input)
{
    IconSaveTally tally;
    const auto images = Describe(group);
    // Non-square images are only reported, never written; `place` is the image's index in the
    // group.
    for (size_t place = 0; place < images.size(); ++place)
        if (images[place] && images[place]->width != images[place]->height && hooks.notSquare)
            hooks.notSquare(place, *images[place]);
    // Carried by reference through every SaveExportFile call of this export.
    uint64_t spent = 0;
    const std::vector<int>& listed = HicolorAppSides();
    for (const int side : ThemeSides(group)) {
        // A square side such as 20 is reported to `unlisted` and nothing is written for it.
        if (!std::binary_search(listed.begin(), listed.end(), side)) {
            if (hooks.unlisted)
                hooks.unlisted(side);
            continue;
        }
        PictureRule rule;
        // Only exact side x side images can be chosen, so the picture already has the side being
        // written.
        rule.choose = [side](const ImageDescriptions& candidates) { return ChooseThemeImage(candidates, side); };
        rule.atOwnSize = [](const IconBlockInfo&) { return true; };
        const auto bytes = GroupPicture(group, rule);
        if (!bytes) {
            if (hooks.undecodable)
                hooks.undecodable(side);
            continue;
        }
        const std::string path = ThemeFileName(themeFolder, side, name);
        // Set before the folder is made, so it names the path even when that pass fails.
        tally.lastOutputFileName = path;
        try {
            // The path always holds a '/' from ThemeFileName, so rfind finds one. A folder that
            // cannot be made counts as a failed save.
            MakeFolders(path.substr(0, path.rfind('/')));
        } catch (const std::exception& failure) {
            ++tally.failed;
            if (hooks.saves.failed)
                hooks.saves.failed(path, FailureReport(failure));
            continue;
        }
        SaveExportFile(path, *bytes, spent, tally, hooks.saves, input);
    }
    return tally;
}

} // namespace brisvane
