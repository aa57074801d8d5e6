#pragma once
// Every image of a group as a PNG of its own, as icotool -x writes them: what launchers and icon
// themes want, since they pick the size themselves.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GroupExport.h"

namespace brisvane {

// BASE$i_E_WxHxB.png: E the image's place in its group from 1, W x H its size, B its bits a pixel
// as stored (StoredPngPixelBits for a PNG), the names icotool -x gives. One name per entry, so no
// two images collide.
std::string ImageFileName(const std::string& folder, const std::string& base, int index, size_t place, int width,
                          int height, int bits);

// B of that name: a bitmap's bit count, a PNG's stored bits a pixel.
int StoredBits(const ImageBlock& block, const IconBlockInfo& info);

// The PNG of entry `place` of the group: a stored PNG as stored when it is sound, anything else
// as 8-bit RGBA; nothing when the entry has no image that decodes.
std::optional<std::vector<uint8_t>> ImagePicture(const IconGroup& group, size_t place);

// What one file's image exports have written so far, against its bound.
struct ExportBudget {
    uint64_t limit = 0;
    uint64_t spent = 0;
    bool spentAll = false; // a file did not fit: nothing more is written
};

// Writes every image of group `index` with SaveExportFile, each entry without an image that
// decodes reported through hooks.unreadable ("image 2: ..."). The first image past the budget
// is refused through hooks.refused, and nothing is written after it.
void SaveEveryImage(const IconGroup& group, int index, const std::string& outputFolder, const std::string& baseName,
                    ExportBudget& budget, IconSaveTally& tally, const ExportHooks& hooks,
                    const std::optional<FileIdentity>& input);

// ExportChosenGroups for --all-images: every image of each chosen group, in group order.
IconSaveTally ExportEveryImage(IconSource& source, const FileLocation& sourceFile, const std::vector<int>& indexes,
                               std::optional<uint16_t> language, const std::string& outputFolder,
                               const std::string& baseName, const ExportHooks& hooks);

} // namespace brisvane
