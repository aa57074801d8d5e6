#include <iostream>

#include "Arguments.h"
#include "Commands.h"
#include "ProgressLine.h"
#include "Report.h"
#include "jobs/TreeExtraction.h"
#include "support/Errors.h"
#include "support/OutputNames.h"
#include "walk/FolderWalk.h"

namespace brisvane::cli {
// The folder-tree extraction without its question: the same walk and the same file action, and
// a summary that names what the window passes over in silence.
int ExtractTree(const std::vector<std::string>& args, const std::optional<ExportOptions>& exportAs)
{
    AllowedOptions allowed;
    allowed.verbose = true;
    const auto parsed = ParseJobArguments("extract-tree", "DIR", args, allowed);
    if (!parsed)
        return ExitUsage;
    const std::string& root = parsed->input;
    const std::string folder = parsed->output.empty() ? "." : parsed->output;
    const auto treeRoot = TreeRoot(root);
    if (!treeRoot || !RequireOutputFolder(folder))
        return ExitFailed;

    const std::string outputFolder = WithoutTrailingSlash(folder);
    IconSource source;
    IconPreview preview;
    TreeExtractionState state;
    FolderQueue queue;
    long files = 0, filesWithIcons = 0, failed = 0, unreadable = 0;
    ProgressLine progress(!parsed->verbose);
    std::string currentFolder;
    FolderSkips skips;
    RunOutputs outputs(parsed->verbose);

    TreeFileHooks hooks;
    hooks.fileStarted = [&](int) { ++filesWithIcons; };
    hooks.save.afterPut = [&](int index) {
        if (preview.IsEmpty()) {
            ++unreadable;
            progress.Clear();
            std::cerr << "brisvane-cli: " << state.CurrentFile << ": icon " << index << ": no readable image\n";
        }
    };
    hooks.save.saved = [&](const std::string& path) { outputs.Saved(path, state.CurrentFile); };
    hooks.save.failed = [&](const std::string& path, const std::string& message) {
        ++failed;
        progress.Clear();
        ReportFailure(path, message);
    };
    ExportHooks exportHooks;
    exportHooks.saved = hooks.save.saved;
    exportHooks.failed = hooks.save.failed;
    exportHooks.nothingToWrite = [&](int index) {
        ++unreadable;
        progress.Clear();
        std::cerr << "brisvane-cli: " << state.CurrentFile << ": icon " << index << ": no image to write\n";
    };
    WalkHooks walkHooks;
    walkHooks.enteringFolder = [&](const std::string& dir) { currentFolder = dir; };
    walkHooks.folderNotListed = [&](const std::string& dir, int error) {
        progress.Clear();
        skips.NotListed(dir, error);
    };
    try {
        WalkFolders(
            *treeRoot, queue,
            [&](const std::string& currentDir, const SearchRec& entry) {
                if (skips.NotEntered(currentDir, entry, parsed->verbose))
                    return;
                ++files;
                if (exportAs) {
                    state.CurrentFile = JoinPath(currentDir, entry.Name);
                    ExportTreeFile(source, currentDir, entry.Name, outputFolder, *exportAs, hooks.fileStarted,
                                   exportHooks, entry.FolderFd());
                } else {
                    ExtractTreeFile(source, preview, state, currentDir, entry.Name, outputFolder, hooks,
                                    entry.FolderFd());
                }
                progress.Show(std::to_string(files) + " files scanned, " + std::to_string(outputs.Written()) +
                              " icons written, " + currentFolder);
            },
            walkHooks);
    } catch (const std::exception& failure) {
        progress.Clear();
        ReportFailure(state.CurrentFile.empty() ? *treeRoot : state.CurrentFile, FailureMessage(failure));
        return ExitFailed;
    }
    progress.Clear();

    std::cout << root << ": " << files << " files scanned, " << filesWithIcons << " with icons, " << outputs.Written()
              << " icons written, " << outputs.Replaced() << " replaced an earlier one of this run, " << failed
              << (failed == 1 ? " save failed, " : " saves failed, ") << unreadable << " unreadable\n"
              << root << ": " << skips.Summary() << '\n';
    return failed > 0 || unreadable > 0 || skips.NotListedCount() > 0 ? ExitFailed : ExitOk;
}

} // namespace brisvane::cli
