#pragma once
// The full-quality exports of brisvane-cli: each icon group as a complete icon file of its images
// as stored, or as one PNG picture. One loop for a single file and, through ExtractTreeFile, for
// the folder-tree action.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IconSaveLoop.h"
#include "containers/IconIndex.h"
#include "containers/IconSource.h"
#include "support/FileIdentity.h"

namespace brisvane {

enum class ExportKind { Original, Png };

struct ExportOptions {
    ExportKind kind = ExportKind::Original;
    int side = 0; // PNG only: 0 for the largest image at its own size, else side x side
    bool allImages = false; // PNG only: every image of a group, each as its own file
};

// IconFileName(folder, base, index), ending in ".png" for a PNG export
std::string ExportFileName(const std::string& folder, const std::string& base, int index, ExportKind kind);

// The bytes of the file for one group, or nothing when it holds no image to write.
std::optional<std::vector<uint8_t>> ExportGroup(const IconGroup& group, const ExportOptions& options);

// What one file's exports may write in all: 16 times its size, plus 1 MiB.
constexpr uint64_t ExportSizeFactor = 16;
constexpr uint64_t ExportSizeAllowance = uint64_t{1} << 20;

struct ExportHooks {
    std::function<void(const std::string& path)> saved;
    std::function<void(const std::string& path, const std::string& message)> failed;
    std::function<void(int index)> nothingToWrite; // a missing group, or one without a usable image
    // The source could not give group `index`: a read cut short, memory, or a bound the group is
    // above. Nothing is written for it, and it is no failed save.
    std::function<void(int index, const std::string& message)> unreadable;
    // A group not written, and why (without hooks.refused, hooks.nothingToWrite hears of it).
    std::function<void(int index, const std::string& reason)> refused;
    // A file of an image set saved (every image of one group, named from ImageSetName); when
    // given, it hears of those saves in place of `saved`.
    std::function<void(const std::string& path, const std::string& set)> savedInSet;
};

// Writes one export file whole, adding it to `spent` and `tally` and telling hooks.saved; a failed
// save is counted and handed to hooks.failed, not thrown. A path that leads to the source file
// (`input`) is not written over: a failed save. A file of the image set `set` is told to
// hooks.savedInSet where it is given.
void SaveExportFile(const std::string& path, const std::vector<uint8_t>& bytes, uint64_t& spent,
                    IconSaveTally& tally, const ExportHooks& hooks, const std::optional<FileIdentity>& input,
                    const std::string& set = {});

// Exports groups 0 to count - 1 of `sourcePath` into `outputFolder`. A failed save is handed to
// hooks.failed and the loop goes on; nothing is ever left half written. A PNG is made once per
// block of the file and reused by every group that chooses that block. A group of more than
// MaxGroupEntries entries is refused; the first group whose file would take the bytes written for
// this source past ExportSizeFactor times its size plus ExportSizeAllowance is refused, and the
// export ends there.
IconSaveTally ExportGroupsOfFile(IconSource& source, const FileLocation& sourceFile, int count,
                                 const std::string& outputFolder, const std::string& baseName,
                                 const ExportOptions& options, const ExportHooks& hooks);
// The same export of the chosen `indexes` only, in their order, each written under its own index;
// with a language, each group in that language. With allImages, ExportEveryImage's files instead.
IconSaveTally ExportChosenGroups(IconSource& source, const FileLocation& sourceFile, const std::vector<int>& indexes,
                                 std::optional<uint16_t> language, const std::string& outputFolder,
                                 const std::string& baseName, const ExportOptions& options, const ExportHooks& hooks);
inline IconSaveTally ExportGroupsOfFile(IconSource& source, const std::string& sourcePath, int count,
                                        const std::string& outputFolder, const std::string& baseName,
                                        const ExportOptions& options, const ExportHooks& hooks)
{
    return ExportGroupsOfFile(source, FileLocation::Path(sourcePath), count, outputFolder, baseName, options, hooks);
}

} // namespace brisvane
