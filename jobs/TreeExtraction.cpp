/*
 * Handles one file of a folder-tree extraction. The entry passes an extension filter, is taken by
 * content and counted, then goes to a save callback whose tally is returned. The state keeps the
 * last output name from that tally. A second overload binds the callback to SaveIconsOfFile with
 * the window's preview.
 */
#include "TreeExtraction.h"

#include "support/FileIdentity.h"
#include "support/OutputNames.h"

namespace brisvane {

bool WalkTakesFile(IconSource& source, const FileLocation& file, const std::string& name)
{
    // A file that is not a bare PNG is taken whatever its name; a bare PNG only when its lowered
    // extension is ico.
    return !source.IsBarePng(file) || LowerExtension(name) == "ico";
}

IconSaveTally ExtractTreeFile(IconSource& source, TreeExtractionState& state, const std::string& currentDir,
                              const std::string& name, const std::function<void(int iconCount)>& fileStarted,
                              const TreeFileSave& save, int folderFd)
{
    state.FileExt = LowerExtension(name);
    // With AnyName set the extension list is not consulted; the content test below decides
    // instead.
    if (!state.AnyName && !ExtensionAccepted(state.FileExt, state.ExtensionList))
        return {};
    state.CurrentFile = JoinPath(currentDir, name);
    // Opened by its name in the open folder: the full path may exceed the system's limit.
    const FileLocation file = FileLocation::In(folderFd, name, state.CurrentFile);
    // By content alone, two bytes that happen to say "icon file" are not enough.
    const bool taken = WalkTakesFile(source, file, name) && (!state.AnyName || source.KindByContent(file) != FileKind::None);
    // A file not taken is never counted, and a count of zero or less ends here with an empty
    // tally.
    state.IconCount = taken ? source.Count(file) : 0;
    if (state.IconCount <= 0)
        return {};
    state.BaseName = BaseNameOf(name);
    state.IconIndex = 0;
    if (fileStarted)
        fileStarted(state.IconCount);
    IconSaveTally tally = save(file, state.IconCount, state.BaseName);
    // IconIndex is 0 while save runs and equals IconCount once it returns.
    state.IconIndex = state.IconCount;
    state.OutputFileName = tally.lastOutputFileName;
    return tally;
}

void LeaveOutputFolderOut(WalkHooks& hooks, const std::string& outputFolder)
{
    // The output folder is left out by its file identity, not by comparing path strings.
    hooks.leaveOut = IdentityOf(outputFolder);
}

IconSaveTally ExtractTreeFile(IconSource& source, IconPreview& preview, TreeExtractionState& state,
                              const std::string& currentDir, const std::string& name,
                              const std::string& outputFolder, const TreeFileHooks& hooks, int folderFd)
{
    return ExtractTreeFile(
        source, state, currentDir, name, hooks.fileStarted,
        [&](const FileLocation& file, int count, const std::string& baseName) {
            return SaveIconsOfFile(source, preview, file, outputFolder, baseName, count, hooks.save);
        },
        folderFd);
}

} // namespace brisvane
