/*
 * Saves a file's icons one at a time. Each pass names its output after the index, loads that icon
 * into the shared preview, and saves the preview unless it is empty. SaveIconsOfFile runs indexes
 * 0 to passes - 1, and SaveChosenIcons runs the given indexes, in one language when one is given.
 * Both take the source file's identity once, count writes and failures in a tally they return, and
 * report failures through hooks.failed while the loop goes on.
 */
#include "IconSaveLoop.h"

#include "support/Errors.h"
#include "support/FileIdentity.h"
#include "support/OutputNames.h"

namespace brisvane {

namespace {

// One pass of the loop: icon `index` put into the preview and saved when it is not empty, unless
// its name leads to the source file itself (`input`).
void SavePass(IconSource& source, IconPreview& preview, const FileLocation& sourceFile,
              const std::optional<FileIdentity>& input, const std::string& outputFolder, const std::string& baseName,
              int index, std::optional<uint16_t> language, const IconSaveHooks& hooks, IconSaveTally& tally)
{
    // The name goes into the tally first, so it holds the last name tried even when that pass
    // writes nothing.
    tally.lastOutputFileName = IconFileName(outputFolder, baseName, index);
    const std::string& outputFileName = tally.lastOutputFileName;
    // With a language, the source gives that language's image and it is set on the preview's icon;
    // without one, the preview puts the icon at that index itself.
    if (language)
        preview.Icon().SetImage(source.IconIn(sourceFile, index, *language));
    else
        preview.Put(source, sourceFile, index);
    if (hooks.afterPut)
        hooks.afterPut(index);
    // Writing over the source file is checked only for a non-empty preview; such a pass counts as
    // a failed save with OutputIsInputMessage and nothing is written.
    if (!preview.IsEmpty() && WritesOver(outputFileName, input)) {
        ++tally.failed;
        if (hooks.failed)
            hooks.failed(outputFileName, OutputIsInputMessage);
    } else if (!preview.IsEmpty()) {
        // An exception from Save is caught, counted and reported, so one file that cannot be
        // written does not end the loop.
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
    // The identity is taken once and reused by every pass; with passes at 0 the tally comes back
    // empty.
    const auto input = IdentityOf(sourceFile);
    for (int index = 0; index < passes; ++index) {
        SavePass(source, preview, sourceFile, input, outputFolder, baseName, index, std::nullopt, hooks, tally);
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
    const auto input = IdentityOf(sourceFile);
    for (size_t done = 0; done < indexes.size(); ++done) {
        SavePass(source, preview, sourceFile, input, outputFolder, baseName, indexes[done], language, hooks, tally);
        // Progress is the count of passes done, not the index: after the third chosen index it is
        // 3, whatever that index is.
        if (hooks.progress)
            hooks.progress(static_cast<int>(done + 1));
    }
    return tally;
}

} // namespace brisvane
