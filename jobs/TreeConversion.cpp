/*
 * Converts one icon file met on a folder walk into a bitmap. The entry's name sets the state's
 * paths, the file is rendered into the shared buffer, and the buffer is saved unless the output
 * would overwrite the source. Hooks are told of each stage.
 */
#include "TreeConversion.h"

#include "TreeExtraction.h"
#include "support/Errors.h"
#include "support/FileIdentity.h"
#include "support/OutputNames.h"

namespace brisvane {

// Cuts at the first dot, not the last, so a.b.ico gives a.bmp; a name with no dot gets one added,
// so icon gives icon.bmp.
std::string BitmapNameFor(const std::string& iconName)
{
    const auto dot = iconName.find('.');
    return (dot == std::string::npos ? iconName + "." : iconName.substr(0, dot + 1)) + "bmp";
}

TreeConversionResult ConvertTreeFile(BitmapCanvas& buffer, TreeConversionState& state,
                                     const std::string& currentDir, const SearchRec& entry,
                                     const std::string& outputFolder, int previewWidth, int previewHeight,
                                     const TreeConversionHooks& hooks)
{
    // FileExt is set before the check, so a skipped entry still leaves its extension in the state.
    state.FileExt = LowerExtension(entry.Name);
    if (state.FileExt != "ico" || entry.Size() <= 0)
        return TreeConversionResult::Skipped;
    state.CurrentFile = JoinPath(currentDir, entry.Name);
    state.BaseName = BitmapNameFor(entry.Name);
    state.OutputFileName = JoinPath(outputFolder, state.BaseName);
    if (hooks.converting)
        hooks.converting(state.CurrentFile);
    // Opened by its name in the open folder: the full path may exceed the system's limit.
    const FileLocation source = FileLocation::In(entry.FolderFd(), entry.Name, state.CurrentFile);
    RenderIconFile(buffer, source, previewWidth, previewHeight);
    // Checked after rendering but before writing: an output that is the source file itself is
    // refused, not saved over.
    if (WritesOver(state.OutputFileName, IdentityOf(source))) {
        if (hooks.saveFailed)
            hooks.saveFailed(state.OutputFileName, OutputIsInputMessage);
        return TreeConversionResult::SaveFailed;
    }
    try {
        buffer.SaveBitmapFile(state.OutputFileName);
    } catch (const std::exception& failure) {
        if (hooks.saveFailed)
            hooks.saveFailed(state.OutputFileName, FailureReport(failure));
        return TreeConversionResult::SaveFailed;
    }
    if (hooks.saved)
        hooks.saved(state.OutputFileName);
    return TreeConversionResult::Saved;
}

} // namespace brisvane
