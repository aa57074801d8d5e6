#include "TreeRun.h"

#include <iostream>
#include <vector>

#include "Commands.h"
#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane::cli {

TreeRun::TreeRun(const CommandLine& line, const char* saves, FailureSubject& subject, const char* holding,
                 OutputFolderInWalk outputFolder)
    : line_(line), saves_(saves), holding_(holding), subject_(subject), outputFolderInWalk_(outputFolder),
      progress_(!line.verbose), outputs_(line.verbose)
{
}

std::optional<int> TreeRun::Start()
{
    const std::string folder = line_.output.empty() ? "." : line_.output;
    const auto root = TreeRoot(line_.operands.front());
    if (!root || !RequireOutputFolder(folder))
        return ExitFailed;
    root_ = *root;
    outputFolder_ = WithoutTrailingSlash(folder);
    if (outputFolderInWalk_ == OutputFolderInWalk::Walked)
        return std::nullopt;
    leftOut_ = IdentityOf(outputFolder_);
    if (outputFolderInWalk_ == OutputFolderInWalk::LeftOutAndNotTheRoot && leftOut_ && leftOut_ == IdentityOf(root_)) {
        ReportUsageError("the output folder " + folder + " is the root " + line_.operands.front() +
                         ": the walk would read what it writes; give a folder outside the tree or below its root");
        return ExitUsage;
    }
    return std::nullopt;
}

void TreeRun::Unreadable(const std::string& path, const std::string& message)
{
    ++counts_.unreadable;
    progress_.Clear();
    ReportFailure(path, message);
}

void TreeRun::Walk(const FileAction& file, FileFailures failures)
{
    WalkHooks hooks;
    hooks.folderNotListed = [&](const std::string& folder, int error) {
        progress_.Clear();
        skips_.NotListed(folder, error);
    };
    hooks.leaveOut = leftOut_;
    hooks.folderLeftOut = [&](const std::string& currentDir, const std::string& name) {
        skips_.OutputFolder(JoinPath(currentDir, name), line_.verbose);
    };
    auto handle = [&](const std::string& currentDir, const SearchRec& entry) {
        Handle(file, failures, currentDir, entry);
    };
    if (failures == FileFailures::EndTheCommand) {
        subject_.Name(root_);
        WalkFolders(root_, handle, hooks);
        subject_.Clear();
        return;
    }
    try {
        WalkFolders(root_, handle, hooks);
    } catch (const std::exception&) {
        stopped_ = true; // reported where it happened
    }
}

void TreeRun::Handle(const FileAction& file, FileFailures failures, const std::string& currentDir,
                     const SearchRec& entry)
{
    if (skips_.NotEntered(currentDir, entry, line_.verbose))
        return;
    ++files_;
    const std::string path = JoinPath(currentDir, entry.Name);
    if (failures == FileFailures::EndTheCommand) {
        subject_.Name(path);
        file(currentDir, entry);
    } else {
        try {
            file(currentDir, entry);
        } catch (const std::exception& failure) {
            ++counts_.unreadable;
            progress_.Clear();
            ReportFailure(path, FailureReport(failure));
            if (failures == FileFailures::StopTheWalk)
                throw;
        }
    }
    progress_.Show(std::to_string(files_) + " files scanned, " + std::to_string(outputs_.Written()) + " " + saves_ +
                   ", " + currentDir);
}

void TreeRun::PrintSummary(std::optional<long> withIcons, const std::string& readCounts)
{
    progress_.Clear();
    const std::string& root = line_.operands.front();
    std::cout << root << ": " << files_ << " files scanned, ";
    if (!readCounts.empty())
        std::cout << readCounts << ", ";
    if (withIcons)
        std::cout << *withIcons << " with " << holding_ << ", ";
    std::cout << outputs_.Written() << ' ' << saves_ << ", " << outputs_.Replaced()
              << " replaced an earlier one of this run, " << counts_.failed
              << (counts_.failed == 1 ? " save failed, " : " saves failed, ") << counts_.unreadable << " unreadable"
              << (stopped_ ? " (stopped)\n" : "\n") << root << ": " << skips_.Summary() << '\n';
}

int TreeRun::Status() const
{
    return counts_.failed > 0 || counts_.unreadable > 0 || skips_.NotListedCount() > 0 ? ExitFailed : ExitOk;
}

} // namespace brisvane::cli
