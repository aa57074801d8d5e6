#include "Commands.h"
#include "TreeRun.h"
#include "jobs/TreeConversion.h"

namespace brisvane::cli {

// The folder-tree conversion without its question: the same walk and file action. It stops at
// the first icon file that cannot be rendered, as the window does, unless --keep-going.
int ConvertTree(const CommandLine& line, FailureSubject& subject)
{
    // Its walk takes the output folder too: it reads icon files and writes bitmaps, and the
    // window's conversion is meant to reach the icons the extraction put there.
    TreeRun run(line, "converted", subject);
    if (const auto failed = run.Start())
        return *failed;
    TBitmapBuffer buffer;
    TreeConversionState state;
    TreeConversionHooks hooks;
    hooks.saved = [&](const std::string& path) { run.Outputs().Saved(path, state.CurrentFile); };
    hooks.saveFailed = [&](const std::string& path, const std::string& message) {
        run.ClearProgress();
        ReportFailure(path, message);
    };
    run.Walk(
        [&](const std::string& currentDir, const SearchRec& entry) {
            if (ConvertTreeFile(buffer, state, currentDir, entry, run.OutputFolder(), LayoutPreviewWidth,
                                LayoutPreviewHeight, hooks) == TreeConversionResult::SaveFailed)
                ++run.Counts().failed;
        },
        line.keepGoing ? FileFailures::SkipTheFile : FileFailures::StopTheWalk);
    run.PrintSummary();
    return run.Status();
}

} // namespace brisvane::cli
