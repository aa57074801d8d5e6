#include "EveryImageExport.h"

#include <exception>

#include "GroupPicture.h"
#include "images/StoredPng.h"
#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane {
namespace {

// The picture rule that takes the one entry asked for, at its own size.
PictureRule EntryRule(size_t place)
{
    PictureRule rule;
    rule.choose = [place](const std::vector<std::optional<IconBlockInfo>>& images) -> std::optional<size_t> {
        if (place < images.size() && images[place])
            return place;
        return std::nullopt;
    };
    rule.atOwnSize = [](const IconBlockInfo&) { return true; };
    return rule;
}

void Refuse(const ExportHooks& hooks, int index, const std::string& reason)
{
    if (hooks.refused)
        hooks.refused(index, reason);
    else if (hooks.nothingToWrite)
        hooks.nothingToWrite(index);
}

void Unreadable(const ExportHooks& hooks, int index, const std::string& message)
{
    if (hooks.unreadable)
        hooks.unreadable(index, message);
}

const char OverBudget[] = "not written, nor any image after it: the exports of one file stop at 16 times its size "
                          "plus 1 MiB";

} // namespace

std::string ImageFileName(const std::string& folder, const std::string& base, int index, size_t place, int width,
                          int height, int bits)
{
    std::string name = IconFileName(folder, base, index);
    name.resize(name.size() - 4); // ".ico"
    return name + "_" + std::to_string(place + 1) + "_" + std::to_string(width) + "x" + std::to_string(height) + "x" +
           std::to_string(bits) + ".png";
}

int StoredBits(const ImageBlock& block, const IconBlockInfo& info)
{
    if (!info.isPng || block.size < StoredPngHeadSize)
        return info.bitCount;
    const std::vector<uint8_t> head = block.Bytes(0, StoredPngHeadSize);
    return StoredPngPixelBits(ByteView(head.data(), head.size())).value_or(info.bitCount);
}

std::optional<std::vector<uint8_t>> ImagePicture(const IconGroup& group, size_t place)
{
    return GroupPicture(group, EntryRule(place));
}

void SaveEveryImage(const IconGroup& group, int index, const std::string& outputFolder, const std::string& baseName,
                    ExportBudget& budget, IconSaveTally& tally, const ExportHooks& hooks,
                    const std::optional<FileIdentity>& input)
{
    if (group.refusedCount) {
        Refuse(hooks, index, GroupRefusal(group));
        return;
    }
    if (group.images.empty()) {
        if (hooks.nothingToWrite)
            hooks.nothingToWrite(index);
        return;
    }
    for (size_t place = 0; place < group.images.size() && !budget.spentAll; ++place) {
        const std::string image = "image " + std::to_string(place + 1) + ": ";
        std::optional<IconBlockInfo> info;
        std::optional<std::vector<uint8_t>> bytes;
        std::string path;
        try {
            info = DescribeImage(group, group.images[place]);
            if (info) {
                bytes = ImagePicture(group, place);
                path = ImageFileName(outputFolder, baseName, index, place, info->width, info->height,
                                     StoredBits(*group.images[place].block, *info));
            }
        } catch (const std::exception& failure) {
            Unreadable(hooks, index, image + FailureReport(failure));
            continue;
        }
        if (!info || !bytes) {
            Unreadable(hooks, index, image + (info ? "does not decode" : "no readable image"));
            continue;
        }
        tally.lastOutputFileName = path;
        if (budget.spent + bytes->size() > budget.limit) {
            Refuse(hooks, index, image + OverBudget);
            budget.spentAll = true;
            return;
        }
        SaveExportFile(path, *bytes, budget.spent, tally, hooks, input);
    }
}

IconSaveTally ExportEveryImage(IconSource& source, const FileLocation& sourceFile, const std::vector<int>& indexes,
                               std::optional<uint16_t> language, const std::string& outputFolder,
                               const std::string& baseName, const ExportHooks& hooks)
{
    IconSaveTally tally;
    ExportBudget budget;
    budget.limit = ExportSizeFactor * source.FileSize(sourceFile) + ExportSizeAllowance;
    const auto input = IdentityOf(sourceFile);
    for (size_t next = 0; next < indexes.size() && !budget.spentAll; ++next) {
        const int index = indexes[next];
        std::optional<IconGroup> group;
        try {
            group = language ? source.GroupIn(sourceFile, index, *language) : source.Group(sourceFile, index);
        } catch (const std::exception& failure) {
            Unreadable(hooks, index, FailureReport(failure));
            continue;
        }
        if (!group) {
            if (hooks.nothingToWrite)
                hooks.nothingToWrite(index);
            continue;
        }
        SaveEveryImage(*group, index, outputFolder, baseName, budget, tally, hooks, input);
    }
    return tally;
}

} // namespace brisvane
