#include "IconSaveLoop.h"

#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane {

IconSaveTally SaveIconsOfFile(IconSource& source, IconPreview& preview, const FileLocation& sourceFile,
                              const std::string& outputFolder, const std::string& baseName, int passes,
                              const IconSaveHooks& hooks)
{
    IconSaveTally tally;
    for (int index = 0; index < passes; ++index) {
        tally.lastOutputFileName = IconFileName(outputFolder, baseName, index);
        const std::string& outputFileName = tally.lastOutputFileName;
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
                    hooks.failed(outputFileName, FailureMessage(failure));
            }
        }
        if (hooks.progress)
            hooks.progress(index + 1);
    }
    return tally;
}

} // namespace brisvane
