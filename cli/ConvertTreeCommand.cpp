#include <iostream>

#include "Arguments.h"
#include "Commands.h"
#include "ProgressLine.h"
#include "bitmaps/TreeConversion.h"
#include "icons/Errors.h"
#include "icons/OutputNames.h"
#include "walk/FolderWalk.h"

namespace brisvane::cli {

// The folder-tree conversion without its question: the same walk and file action. It stops at
// the first icon file that cannot be rendered, as the window does, unless --keep-going.
int ConvertTree(const std::vector<std::string>& args)
{
    const auto parsed = ParseJobArguments("convert-tree", "DIR", args, true);
    if (!parsed)
        return ExitUsage;
    const auto root = TreeRoot(parsed->input);
    if (!root)
        return ExitFailed;
    const std::string outputFolder = WithoutTrailingSlash(parsed->output.empty() ? "." : parsed->output);

    TBitmapBuffer buffer;
    TreeConversionState state;
    std::vector<std::string> queue;
    long files = 0, converted = 0, failedSaves = 0, unreadable = 0;
    ProgressLine progress;
    TreeConversionHooks hooks;
    hooks.saveFailed = [&](const std::string&, const std::string& message) {
        progress.Clear();
        std::cerr << "brisvane-cli: " << message << '\n';
    };
    bool stopped = false;
    try {
        WalkFolders(*root, queue, [&](const std::string& currentDir, const SearchRec& entry) {
            ++files;
            try {
                switch (ConvertTreeFile(buffer, state, currentDir, entry, outputFolder, LayoutPreviewWidth,
                                        LayoutPreviewHeight, hooks)) {
                case TreeConversionResult::Saved: ++converted; break;
                case TreeConversionResult::SaveFailed: ++failedSaves; break;
                case TreeConversionResult::Skipped: break;
                }
            } catch (const std::exception& failure) {
                ++unreadable;
                progress.Clear();
                std::cerr << "brisvane-cli: " << state.CurrentFile << ": " << FailureMessage(failure) << '\n';
                if (!parsed->keepGoing)
                    throw;
            }
            progress.Show(std::to_string(files) + " files scanned, " + std::to_string(converted) +
                          " converted, " + currentDir);
        });
    } catch (const std::exception&) {
        stopped = true; // already reported
    }
    progress.Clear();
    std::cout << parsed->input << ": " << files << " files scanned, " << converted << " converted, " << failedSaves
              << (failedSaves == 1 ? " save failed, " : " saves failed, ") << unreadable << " unreadable"
              << (stopped ? " (stopped)\n" : "\n");
    return failedSaves > 0 || unreadable > 0 ? ExitFailed : ExitOk;
}

} // namespace brisvane::cli
