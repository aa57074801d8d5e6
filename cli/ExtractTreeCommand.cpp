#include "Commands.h"
#include "IconSaves.h"
#include "TreeRun.h"
#include "jobs/TreeExtraction.h"

namespace brisvane::cli {

// The folder-tree extraction without its question: the same walk and the same file action, and
// a summary that names what the window passes over in silence.
int ExtractTree(const CommandLine& line, FailureSubject& subject)
{
    TreeRun run(line, "icons written", subject);
    if (!run.Start())
        return ExitFailed;
    IconSource source;
    TreeExtractionState state;
    long filesWithIcons = 0;
    IconSaves saves(line.exportAs, state.CurrentFile, run.Outputs(), run.Counts(), [&] { run.ClearProgress(); });
    const auto fileStarted = [&](int) { ++filesWithIcons; };
    const TreeFileSave save = [&](const FileLocation& file, int count, const std::string& baseName) {
        return saves.Save(source, file, count, count, run.OutputFolder(), baseName);
    };
    run.Walk(
        [&](const std::string& currentDir, const SearchRec& entry) {
            ExtractTreeFile(source, state, currentDir, entry.Name, fileStarted, save, entry.FolderFd());
        },
        FileFailures::EndTheCommand);
    run.PrintSummary(filesWithIcons);
    return run.Status();
}

} // namespace brisvane::cli
