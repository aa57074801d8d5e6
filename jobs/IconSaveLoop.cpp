#include "IconSaveLoop.h"

#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane {

namespace {

// One pass of the loop: icon `index` put into the preview and saved when it is not empty.
void SavePass(IconSource& source, IconPreview& preview, const FileLocation& sourceFile, const std::string& outputFolder,
              const std::string& baseName, int index, std::optional<uint16_t> language, const IconSaveHooks& hooks,
              IconSaveTally& tally)
{
    tally.lastOutputFileName = IconFileName(outputFolder, baseName, index);
    const std::string& outputFileName = tally.lastOutputFileName;
    if (language)
        preview.Icon().SetImage(source.IconIn(sourceFile, index, *language));
    else
        preview.Put(source, sourceFile, index);
    if (hooks.afterPut)
        hooks.afterPut(index);
    if (!preview.IsEmpty()) {
        try {
            preview.Save(outputFileName);
            ++tally.written;
            if (hooks.saved)
                hooks.saved(outputFileName);
        } catch (const std::exception& failure) {
            ++tally.failed;
            if (hooks.failed)
                hooks.failed(outputFileName, FailureReport(failure));
        }
    }
}

} // namespace

IconSaveTally SaveIconsOfFile(IconSource& source, IconPreview& preview, const FileLocation& sourceFile,
                              const std::string& outputFolder, const std::string& baseName, int passes,
                              const IconSaveHooks& hooks)
{
    IconSaveTally tally;
    for (int index = 0; index < passes; ++index) {
        SavePass(source, preview, sourceFile, outputFolder, baseName, index, std::nullopt, hooks, tally);
        if (hooks.progress)
            hooks.progress(index + 1);
    }
    return tally;
}

IconSaveTally SaveChosenIcons(IconSource& source, IconPreview& preview, const FileLocation& sourceFile,
                              const std::string& outputFolder, const std::string& baseName,
                              const std::vector<int>& indexes, std::optional<uint16_t> language,
                              const IconSaveHooks& hooks)
{
    IconSaveTally tally;
    for (size_t done = 0; done < indexes.size(); ++done) {
        SavePass(source, preview, sourceFile, outputFolder, baseName, indexes[done], language, hooks, tally);
        if (hooks.progress)
            hooks.progress(static_cast<int>(done + 1));
    }
    return tally;
}

} // namespace brisvane
