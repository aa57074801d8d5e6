#include "TreeExtraction.h"

#include "support/OutputNames.h"

namespace brisvane {

IconSaveTally ExtractTreeFile(IconSource& source, IconPreview& preview, TreeExtractionState& state,
                              const std::string& currentDir, const std::string& name,
                              const std::string& outputFolder, const TreeFileHooks& hooks, int folderFd)
{
    state.FileExt = LowerExtension(name);
    if (!ExtensionAccepted(state.FileExt, state.ExtensionList))
        return {};
    state.CurrentFile = JoinPath(currentDir, name);
    // Opened by its name in the open folder: the full path may exceed the system's limit.
    const FileLocation file = FileLocation::In(folderFd, name, state.CurrentFile);
    state.IconCount = source.Count(file);
    if (state.IconCount <= 0)
        return {};
    state.BaseName = BaseNameOf(name);
    state.IconIndex = 0;
    if (hooks.fileStarted)
        hooks.fileStarted(state.IconCount);
    IconSaveTally tally = SaveIconsOfFile(source, preview, file, outputFolder, state.BaseName,
                                          state.IconCount, hooks.save);
    state.IconIndex = state.IconCount;
    state.OutputFileName = tally.lastOutputFileName;
    return tally;
}

} // namespace brisvane
