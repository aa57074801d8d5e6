#include "TreeRun.h"

#include <iostream>
#include <vector>

#include "Commands.h"
#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane::cli {

TreeRun::TreeRun(const CommandLine& line, const char* saves, FailureSubject& subject, const char* holding)
    : line_(line), saves_(saves), holding_(holding), subject_(subject), progress_(!line.verbose), outputs_(line.verbose)
{
}

bool TreeRun::Start()
{
    const std::string folder = line_.output.empty() ? "." : line_.output;
    const auto root = TreeRoot(line_.operands.front());
    if (!root || !RequireOutputFolder(folder))
        return false;
    root_ = *root;
    outputFolder_ = WithoutTrailingSlash(folder);
    return true;
}

void TreeRun::Walk(const FileAction& file, FileFailures failures)
{
    WalkHooks hooks;
    hooks.folderNotListed = [&](const std::string& folder, int error) {
        progress_.Clear();
        skips_.NotListed(folder, error);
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
