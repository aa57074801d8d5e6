#pragma once
// What the tree commands share: the root and the output folder checked before any work, the walk
// with the folders it does not enter, the progress line, the failures, and the two summary lines.
#include <exception>
#include <functional>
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

// What the work on one file counts, added to the run's in walk order.
struct FileTally {
    SaveCounts counts;
    long holding = 0; // 1 for a file that held what the command saves
    long read = 0;    // read by content
    long neither = 0; // read by content, and neither a Windows executable nor an icon file
    long cursorFiles = 0; // read by content, and a cursor or animated cursor file
};

// The work on one file entry, on any thread: `worker` (below TreeRun::Workers()) is the same for
// no two works at once, so that each may keep its parsers and buffers. What it tells the user
// goes through MakeEffect (Report.h's functions, RunOutputs, ClearProgress do).
using FileWork =
    std::function<void(size_t worker, const std::string& currentDir, const SearchRec& entry, FileTally& tally)>;
// False for an entry the work would do nothing with: no worker is woken for it.
using FileWanted = std::function<bool(const SearchRec& entry)>;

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

    // The root, the output folder and the workers asked for; nothing when the run may start, else
    // its exit status after saying what is wrong with them.
    std::optional<int> Start();
    // The works that may run at once, after Start.
    size_t Workers() const { return workers_; }
    const std::string& OutputFolder() const { return outputFolder_; }
    // Where the outputs of the files in `currentDir` go: the output folder, or with
    // --keep-folders the folder of that relative path below it (made by the saves as needed).
    std::string OutputFolderFor(const std::string& currentDir) const;
    RunOutputs& Outputs() { return outputs_; }
    SaveCounts& Counts() { return totals_.counts; }
    const FileTally& Totals() const { return totals_; }
    // Before any other message on stderr.
    void ClearProgress();
    // Reports a file that could not be read and counts it.
    void Unreadable(FileTally& tally, const std::string& path, const std::string& message);

    // Hands every file entry below the root that is not a folder left unentered to `work`. With
    // more than one worker the files are worked on ahead of the walk, and what each work tells
    // the user and saves is made in walk order, so that nothing a user can see differs: the
    // later file of a name still replaces the earlier one, and a failure that stops the walk
    // stops it at the same file. In the output folder, whose listing may hold what the run
    // wrote, each file is worked on when the walk meets it.
    void Walk(const FileWork& work, FileFailures failures, const FileWanted& wanted = {});

    // `withIcons` counts the files that had icons, where the command counts them; `readCounts`,
    // where given, follows the files scanned: "N read by content, M not ...".
    void PrintSummary(std::optional<long> withIcons = std::nullopt, const std::string& readCounts = {});
    int Status() const;

private:
    struct Pending;
    class Ahead;

    void Handle(const FileWork& work, size_t worker, FileFailures failures, const std::string& currentDir,
                const SearchRec& entry);
    // What Handle does after the work: the file counted, its failure reported, the progress.
    void Finish(FileFailures failures, const std::string& currentDir, const std::string& path, FileTally& tally,
                std::exception_ptr failure);
    void Add(const FileTally& tally);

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
    FileTally totals_;
    size_t workers_ = 1;
    long files_ = 0;
    bool stopped_ = false;
};

} // namespace brisvane::cli
