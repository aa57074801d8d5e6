#pragma once
// What the tree commands share: the root and the output folder checked before any work, the walk
// with the folders it does not enter, the progress line, the failures, and the two summary lines.
#include <optional>
#include <string>

#include "CommandLine.h"
#include "FailureSubject.h"
#include "ProgressLine.h"
#include "Report.h"
#include "support/FileIdentity.h"
#include "walk/FolderWalk.h"

namespace brisvane::cli {

// How a tree's walk stands to the output folder.
enum class OutputFolderInWalk {
    Walked,  // convert-tree: it takes icon files and writes bitmaps, so nothing it writes is read
    LeftOut, // extract-tree: never entered below the root; a root that is it is walked
    // extract-tree reading files by content, or cursor files: nor may the root be the output folder
    LeftOutAndNotTheRoot,
};

// What a failure in one file does.
enum class FileFailures {
    EndTheCommand, // thrown to main, about that file, with no summary
    StopTheWalk,   // reported and counted unreadable; the summary then says "(stopped)"
    SkipTheFile,   // reported and counted unreadable; the walk goes on
};

class TreeRun {
public:
    // `saves` says what a save makes in the progress and summary lines: "icons written";
    // `holding`, what the files counted by the summary hold.
    TreeRun(const CommandLine& line, const char* saves, FailureSubject& subject, const char* holding = "icons",
            OutputFolderInWalk outputFolder = OutputFolderInWalk::Walked);

    // The root and the output folder; nothing when the run may start, else its exit status after
    // saying what is wrong with them.
    std::optional<int> Start();
    const std::string& OutputFolder() const { return outputFolder_; }
    RunOutputs& Outputs() { return outputs_; }
    SaveCounts& Counts() { return counts_; }
    // Before any other message on stderr.
    void ClearProgress() { progress_.Clear(); }
    // Reports a file that could not be read and counts it.
    void Unreadable(const std::string& path, const std::string& message);

    // Hands every file entry below the root that is not a folder left unentered to `file`.
    void Walk(const FileAction& file, FileFailures failures);

    // `withIcons` counts the files that had icons, where the command counts them; `readCounts`,
    // where given, follows the files scanned: "N read by content, M not ...".
    void PrintSummary(std::optional<long> withIcons = std::nullopt, const std::string& readCounts = {});
    int Status() const;

private:
    void Handle(const FileAction& file, FileFailures failures, const std::string& currentDir, const SearchRec& entry);

    const CommandLine& line_;
    const char* saves_;
    const char* holding_;
    FailureSubject& subject_;
    OutputFolderInWalk outputFolderInWalk_;
    std::optional<FileIdentity> leftOut_;
    std::string root_;
    std::string outputFolder_;
    ProgressLine progress_;
    FolderSkips skips_;
    RunOutputs outputs_;
    SaveCounts counts_;
    long files_ = 0;
    bool stopped_ = false;
};

} // namespace brisvane::cli
