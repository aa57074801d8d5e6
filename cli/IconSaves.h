#pragma once
// How extract and extract-tree save one file's icons, as the window does or exported whole or as
// PNG, and what they say about it: each save recorded, each failed save and each icon that
// leaves nothing to save counted and reported, up to IconLinesPerFile lines a file without -v.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Report.h"
#include "jobs/GroupExport.h"

namespace brisvane::cli {

class IconSaves {
public:
    // `file` names the source in messages; a tree changes it from file to file. `beforeMessage`
    // clears a progress line.
    IconSaves(const std::optional<ExportOptions>& exportAs, const std::string& file, RunOutputs& outputs,
              SaveCounts& counts, std::function<void()> beforeMessage = {});

    // The `count` icons of `sourceFile`; the window's loop makes `passes` passes (the single-file
    // extraction one more than the count, whose empty pass is no failure).
    IconSaveTally Save(IconSource& source, const FileLocation& sourceFile, int count, int passes,
                       const std::string& outputFolder, const std::string& baseName);
    // Only the chosen `indexes` (of `count`), one pass each, in `language` when one is given.
    IconSaveTally SaveChosen(IconSource& source, const FileLocation& sourceFile, int count,
                             const std::vector<int>& indexes, std::optional<uint16_t> language,
                             const std::string& outputFolder, const std::string& baseName);

private:
    IconSaveTally Run(IconSource& source, const FileLocation& sourceFile, int count, int passes,
                      const std::vector<int>* indexes, std::optional<uint16_t> language,
                      const std::string& outputFolder, const std::string& baseName);

    const std::optional<ExportOptions>& exportAs_;
    const std::string& file_;
    RunOutputs& outputs_;
    SaveCounts& counts_;
    std::function<void()> beforeMessage_;
    IconPreview preview_;
};

} // namespace brisvane::cli
