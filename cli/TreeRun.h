#pragma once
// What the tree commands share: the root and the output folder checked before any work, the walk
// with the folders it does not enter, the progress line, the failures, and the two summary lines.
#include <optional>
#include <string>

#include "CommandLine.h"
#include "FailureSubject.h"
#include "ProgressLine.h"
#include "Report.h"
#include "walk/FolderWalk.h"

namespace brisvane::cli {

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
    TreeRun(const CommandLine& line, const char* saves, FailureSubject& subject, const char* holding = "icons");

    // The root and the output folder; false after saying what is wrong with them.
    bool Start();
    const std::string& OutputFolder() const { return outputFolder_; }
    RunOutputs& Outputs() { return outputs_; }
    SaveCounts& Counts() { return counts_; }
    // Before any other message on stderr.
    void ClearProgress() { progress_.Clear(); }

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
