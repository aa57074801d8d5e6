#include <iostream>

#include "Arguments.h"
#include "Commands.h"
#include "ProgressLine.h"
#include "icons/OutputNames.h"
#include "icons/TreeExtraction.h"
#include "walk/FolderWalk.h"

namespace brisvane::cli {
// The folder-tree extraction without its question: the same walk and the same file action.
int ExtractTree(const std::vector<std::string>& args)
{
    const auto parsed = ParseJobArguments("extract-tree", "DIR", args);
    if (!parsed)
        return ExitUsage;
    const std::string& root = parsed->input;
    const std::string folder = parsed->output.empty() ? "." : parsed->output;
    const auto treeRoot = TreeRoot(root);
    if (!treeRoot)
        return ExitFailed;

    const std::string outputFolder = WithoutTrailingSlash(folder);
    IconSource source;
    IconPreview preview;
    TreeExtractionState state;
    std::vector<std::string> queue;
    long files = 0, filesWithIcons = 0, written = 0, failed = 0;
    ProgressLine progress;
    std::string currentFolder;

    TreeFileHooks hooks;
    hooks.fileStarted = [&](int) { ++filesWithIcons; };
    hooks.save.failed = [&](const std::string&, const std::string& message) {
        progress.Clear();
        std::cerr << "brisvane-cli: " << message << '\n';
    };
    WalkHooks walkHooks;
    walkHooks.enteringFolder = [&](const std::string& dir) { currentFolder = dir; };
    WalkFolders(
        *treeRoot, queue,
        [&](const std::string& currentDir, const SearchRec& entry) {
            ++files;
            const IconSaveTally tally =
                ExtractTreeFile(source, preview, state, currentDir, entry.Name, outputFolder, hooks, entry.FolderFd());
            written += tally.written;
            failed += tally.failed;
            progress.Show(std::to_string(files) + " files scanned, " + std::to_string(written) +
                          " icons written, " + currentFolder);
        },
        walkHooks);
    progress.Clear();

    std::cout << root << ": " << files << " files scanned, " << filesWithIcons << " with icons, " << written
              << " icons written, " << failed << (failed == 1 ? " save failed\n" : " saves failed\n");
    return failed > 0 ? ExitFailed : ExitOk;
}

} // namespace brisvane::cli
