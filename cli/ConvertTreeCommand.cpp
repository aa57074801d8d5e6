#include <iostream>

#include "Arguments.h"
#include "Commands.h"
#include "ProgressLine.h"
#include "Report.h"
#include "jobs/TreeConversion.h"
#include "support/Errors.h"
#include "support/OutputNames.h"
#include "walk/FolderWalk.h"

namespace brisvane::cli {

// The folder-tree conversion without its question: the same walk and file action. It stops at
// the first icon file that cannot be rendered, as the window does, unless --keep-going.
int ConvertTree(const std::vector<std::string>& args)
{
    AllowedOptions allowed;
    allowed.keepGoing = allowed.verbose = true;
    const auto parsed = ParseJobArguments("convert-tree", "DIR", args, allowed);
    if (!parsed)
        return ExitUsage;
    const std::string folder = parsed->output.empty() ? "." : parsed->output;
    const auto root = TreeRoot(parsed->input);
    if (!root || !RequireOutputFolder(folder))
        return ExitFailed;
    const std::string outputFolder = WithoutTrailingSlash(folder);

    TBitmapBuffer buffer;
    TreeConversionState state;
    FolderQueue queue;
    long files = 0, failedSaves = 0, unreadable = 0;
    ProgressLine progress(!parsed->verbose);
    FolderSkips skips;
    RunOutputs outputs(parsed->verbose);
    TreeConversionHooks hooks;
    hooks.saved = [&](const std::string& path) { outputs.Saved(path, state.CurrentFile); };
    hooks.saveFailed = [&](const std::string& path, const std::string& message) {
        progress.Clear();
        ReportFailure(path, message);
    };
    WalkHooks walkHooks;
    walkHooks.folderNotListed = [&](const std::string& dir, int error) {
        progress.Clear();
        skips.NotListed(dir, error);
    };
    bool stopped = false;
    try {
        WalkFolders(
            *root, queue,
            [&](const std::string& currentDir, const SearchRec& entry) {
                if (skips.NotEntered(currentDir, entry, parsed->verbose))
                    return;
                ++files;
                try {
                    if (ConvertTreeFile(buffer, state, currentDir, entry, outputFolder, LayoutPreviewWidth,
                                        LayoutPreviewHeight, hooks) == TreeConversionResult::SaveFailed)
                        ++failedSaves;
                } catch (const std::exception& failure) {
                    ++unreadable;
                    progress.Clear();
                    ReportFailure(state.CurrentFile, FailureMessage(failure));
                    if (!parsed->keepGoing)
                        throw;
                }
                progress.Show(std::to_string(files) + " files scanned, " + std::to_string(outputs.Written()) +
                              " converted, " + currentDir);
            },
            walkHooks);
    } catch (const std::exception&) {
        stopped = true; // already reported
    }
    progress.Clear();
    std::cout << parsed->input << ": " << files << " files scanned, " << outputs.Written() << " converted, "
              << outputs.Replaced() << " replaced an earlier one of this run, " << failedSaves
              << (failedSaves == 1 ? " save failed, " : " saves failed, ") << unreadable << " unreadable"
              << (stopped ? " (stopped)\n" : "\n") << parsed->input << ": " << skips.Summary() << '\n';
    return failedSaves > 0 || unreadable > 0 || skips.NotListedCount() > 0 ? ExitFailed : ExitOk;
}

} // namespace brisvane::cli
