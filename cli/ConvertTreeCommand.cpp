#include <memory>
#include <vector>

#include "Commands.h"
#include "TreeRun.h"
#include "jobs/TreeConversion.h"
#include "support/OutputNames.h"

namespace brisvane::cli {

namespace {

// What one worker keeps from file to file.
struct Converter {
    BitmapCanvas buffer;
    TreeConversionState state;
};

} // namespace

// The folder-tree conversion without its question: the same walk and file action. It stops at
// the first icon file that cannot be rendered, as the window does, unless --keep-going.
int ConvertTree(const CommandLine& line, FailureSubject& subject)
{
    // Its walk takes the output folder too: it reads icon files and writes bitmaps, and the
    // window's conversion is meant to reach the icons the extraction put there.
    TreeRun run(line, "converted", subject);
    if (const auto failed = run.Start())
        return *failed;
    std::vector<std::unique_ptr<Converter>> converters;
    for (size_t worker = 0; worker < run.Workers(); ++worker)
        converters.push_back(std::make_unique<Converter>());
    run.Walk(
        [&](size_t worker, const std::string& currentDir, const SearchRec& entry, FileTally& tally) {
            Converter& converter = *converters[worker];
            TreeConversionHooks hooks;
            hooks.saved = [&](const std::string& path) { run.Outputs().Saved(path, converter.state.CurrentFile); };
            hooks.saveFailed = [&](const std::string& path, const std::string& message) {
                run.ClearProgress();
                ReportFailure(path, message);
            };
            if (ConvertTreeFile(converter.buffer, converter.state, currentDir, entry, run.OutputFolderFor(currentDir),
                                LayoutPreviewWidth, LayoutPreviewHeight, hooks) == TreeConversionResult::SaveFailed)
                ++tally.counts.failed;
        },
        line.keepGoing ? FileFailures::SkipTheFile : FileFailures::StopTheWalk,
        [](const SearchRec& entry) { return LowerExtension(entry.Name) == "ico" && entry.Size() > 0; });
    run.PrintSummary();
    return run.Status();
}

} // namespace brisvane::cli
