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

namespace brisvane {

enum class ExportKind { Original, Png };

struct ExportOptions {
    ExportKind kind = ExportKind::Original;
    int side = 0; // PNG only: 0 for the largest image at its own size, else side x side
};

// IconFileName(folder, base, index), ending in ".png" for a PNG export
std::string ExportFileName(const std::string& folder, const std::string& base, int index, ExportKind kind);

// The bytes of the file for one group, or nothing when it holds no image to write.
std::optional<std::vector<uint8_t>> ExportGroup(const IconGroup& group, const ExportOptions& options);

struct ExportHooks {
    std::function<void(const std::string& path)> saved;
    std::function<void(const std::string& path, const std::string& message)> failed;
    std::function<void(int index)> nothingToWrite; // a missing group, or one without a usable image
    // The source could not give group `index`: a read cut short, memory, or a bound the group is
    // above. Nothing is written for it, and it is no failed save.
    std::function<void(int index, const std::string& message)> unreadable;
};

// Exports groups 0 to count - 1 of `sourcePath` into `outputFolder`. A failed save is handed to
// hooks.failed and the loop goes on; nothing is ever left half written.
IconSaveTally ExportGroupsOfFile(IconSource& source, const FileLocation& sourceFile, int count,
                                 const std::string& outputFolder, const std::string& baseName,
                                 const ExportOptions& options, const ExportHooks& hooks);
inline IconSaveTally ExportGroupsOfFile(IconSource& source, const std::string& sourcePath, int count,
                                        const std::string& outputFolder, const std::string& baseName,
                                        const ExportOptions& options, const ExportHooks& hooks)
{
    return ExportGroupsOfFile(source, FileLocation::Path(sourcePath), count, outputFolder, baseName, options, hooks);
}

} // namespace brisvane
