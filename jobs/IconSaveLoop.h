#pragma once
// The loop that saves a file's icons one index at a time through the preview, shared by the
// window's extraction commands and brisvane-cli.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "containers/IconSource.h"
#include "icons/IconPreview.h"

namespace brisvane {

struct IconSaveHooks {
    std::function<void(int index)> afterPut;       // the preview took icon `index`
    std::function<void(int position)> progress;    // after each pass: the passes done
    std::function<void(const std::string& path)> saved;
    std::function<void(const std::string& path, const std::string& message)> failed;
};

struct IconSaveTally {
    int written = 0;
    int failed = 0;
    std::string lastOutputFileName; // the name built in the last pass
};

// For index 0 to passes - 1: put icon index of `sourceFile` into the preview and, when it is not
// empty, save it as IconFileName(outputFolder, baseName, index). A failed save is handed to
// hooks.failed and the loop goes on; so is a save whose name leads to `sourceFile` itself (a
// link to it, or the file under another name), which is not made.
IconSaveTally SaveIconsOfFile(IconSource& source, IconPreview& preview, const FileLocation& sourceFile,
                              const std::string& outputFolder, const std::string& baseName, int passes,
                              const IconSaveHooks& hooks);
// The same loop over the chosen `indexes` only, in their order, each saved under its own index;
// with a language, each icon is the icon query of its group in that language.
IconSaveTally SaveChosenIcons(IconSource& source, IconPreview& preview, const FileLocation& sourceFile,
                              const std::string& outputFolder, const std::string& baseName,
                              const std::vector<int>& indexes, std::optional<uint16_t> language,
                              const IconSaveHooks& hooks);
inline IconSaveTally SaveIconsOfFile(IconSource& source, IconPreview& preview, const std::string& sourcePath,
                                     const std::string& outputFolder, const std::string& baseName, int passes,
                                     const IconSaveHooks& hooks)
{
    return SaveIconsOfFile(source, preview, FileLocation::Path(sourcePath), outputFolder, baseName, passes, hooks);
}

} // namespace brisvane
