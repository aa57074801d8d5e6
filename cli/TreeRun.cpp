#include "TreeRun.h"

#include <deque>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "AheadBounds.h"
#include "Commands.h"
#include "TreeWorkers.h"
#include "support/DeferredEffects.h"
#include "support/Errors.h"
#include "support/MakeFolders.h"
#include "support/OutputNames.h"
#include "support/PrintableText.h"

namespace brisvane::cli {

namespace {

// Files worked on ahead of the one whose effects are made next, for each worker; the bytes of
// their inputs, so that a few large files are not parsed all at once (the outputs they keep
// until they are written have their own bound, AheadBounds.h).
constexpr size_t FilesAheadPerWorker = 16;
constexpr uint64_t BytesAhead = uint64_t{64} << 20;
// Less room than this for the outputs kept, and the walk's own thread would be short of memory.
constexpr uint64_t OutputBytesAtLeast = uint64_t{4} << 20;

// A descriptor of the folder being listed that stays open while works in it run, the walk
// having closed its own; `held` counts those open.
class OpenFolder {
public:
    OpenFolder(int fd, size_t& held) : fd_(fcntl(fd, F_DUPFD_CLOEXEC, 0)), held_(held) { held_ += fd_ >= 0; }
    ~OpenFolder()
    {
        if (fd_ >= 0) {
            close(fd_);
            --held_;
        }
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
    size_t& held_;
};

// A regular file's whole size: the entry's size value keeps only its low 32 bits.
uint64_t FileSize(const SearchRec& entry)
{
    const struct stat* info = entry.Info();
    return info && S_ISREG(info->st_mode) && info->st_size > 0 ? static_cast<uint64_t>(info->st_size) : 0;
}

} // namespace

TreeRun::TreeRun(const CommandLine& line, const char* saves, FailureSubject& subject, const char* holding,
                 OutputFolderInWalk outputFolder)
    : line_(line), saves_(saves), holding_(holding), subject_(subject), outputFolderInWalk_(outputFolder),
      progress_(!line.verbose), outputs_(line.verbose)
{
}

std::optional<int> TreeRun::Start()
{
    const std::string folder = line_.output.empty() ? "." : line_.output;
    const auto root = TreeRoot(line_.operands.front(), line_.command == Command::ConvertTree ? "convert" : "extract");
    if (!root || !RequireOutputFolder(folder))
        return ExitFailed;
    root_ = *root;
    outputFolder_ = WithoutTrailingSlash(folder);
    const auto workers = TreeWorkerCount();
    if (!workers)
        return ExitUsage;
    workers_ = *workers;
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

std::string TreeRun::OutputFolderFor(const std::string& currentDir) const
{
    if (!line_.keepFolders || currentDir.size() <= root_.size())
        return outputFolder_;
    // The walk names every folder below the root as the root, one "/" unless the root ends in
    // one ("/"), and the path below.
    const size_t below = root_.back() == '/' ? root_.size() : root_.size() + 1;
    return JoinPath(outputFolder_, currentDir.substr(below));
}

void TreeRun::ClearProgress()
{
    MakeEffect([this] { progress_.Clear(); });
}

void TreeRun::Unreadable(FileTally& tally, const std::string& path, const std::string& message)
{
    ++tally.counts.unreadable;
    ClearProgress();
    ReportFailure(path, message);
}

void TreeRun::Add(const FileTally& tally)
{
    totals_.counts.failed += tally.counts.failed;
    totals_.counts.unreadable += tally.counts.unreadable;
    totals_.holding += tally.holding;
    totals_.read += tally.read;
    totals_.neither += tally.neither;
    totals_.cursorFiles += tally.cursorFiles;
}

// One entry of the walk in its place: a file being worked on, or a line of the walk's own.
struct TreeRun::Pending {
    std::function<void()> walkLine;
    std::string currentDir;
    std::optional<SearchRec> entry;
    std::shared_ptr<const OpenFolder> folder;
    bool wanted = true;
    uint64_t place = 0;
    uint64_t size = 0;
    size_t worker = 0;  // the thread that works on it, set as it starts
    uint64_t kept = 0;  // output bytes its effects keep, under the bound's lock
    TreeWorkers::Job job;
    EffectLog effects;
    FileTally tally;
    std::exception_ptr failure;
};

// The files worked on ahead of the walk, and the effects made in walk order.
class TreeRun::Ahead {
public:
    Ahead(TreeRun& run, const FileWork& work, FileFailures failures, size_t foldersAhead, uint64_t outputBytes)
        : run_(run), work_(work), failures_(failures), foldersAhead_(foldersAhead), kept_(outputBytes),
          workers_(run.workers_ - 1)
    {
    }
    // A worker waiting for room for its outputs waits no more; then the workers end.
    ~Ahead() { kept_.Close(); }

    // A line of the walk's own, after those of the files before it.
    void Line(std::function<void()> line)
    {
        if (window_.empty())
            return line();
        window_.push_back(Make());
        window_.back()->walkLine = std::move(line);
    }

    void EnteringFolder() { folder_.reset(); }

    void File(const std::string& currentDir, const SearchRec& entry, bool wanted)
    {
        if (!folder_) {
            // Descriptors are held for so many folders at most: the oldest are written first.
            while (foldersHeld_ >= foldersAhead_ && !window_.empty())
                MakeFront();
            folder_ = std::make_shared<const OpenFolder>(entry.FolderFd(), foldersHeld_);
        }
        if (folder_->Fd() < 0) {
            // No descriptor to spare: this file when the walk meets it.
            Drain();
            return run_.Handle(work_, workers_.OwnIndex(), failures_, currentDir, entry);
        }
        window_.push_back(Make());
        Pending& file = *window_.back();
        file.currentDir = currentDir;
        file.entry.emplace(entry.InFolder(folder_->Fd()));
        file.folder = folder_;
        file.wanted = wanted;
        file.size = FileSize(entry);
        if (wanted) {
            file.effects.AskBeforeKeeping([this, &file](uint64_t bytes) {
                return kept_.Keep(file.place, file.worker != workers_.OwnIndex(), bytes, file.kept);
            });
            file.job.run = [this, &file](size_t worker) {
                file.worker = worker;
                const EffectsRecordedIn recorded(file.effects);
                try {
                    work_(worker, file.currentDir, *file.entry, file.tally);
                } catch (const std::bad_alloc&) {
                    // The walk's thread may have the memory once the works before it are written.
                    file.effects.RecordCheck([] { return false; });
                } catch (const EOutOfMemory&) {
                    file.effects.RecordCheck([] { return false; });
                } catch (...) {
                    file.failure = std::current_exception(); // a work handed back too
                }
            };
            workers_.Submit(file.job);
            bytes_ += file.size;
        }
        while (!window_.empty() && (window_.size() > FilesAheadPerWorker * run_.workers_ ||
                                    (bytes_ > BytesAhead && window_.size() > 1) || Ready(*window_.front())))
            MakeFront();
    }

    // Every effect made, as the walk ends or before it works on files itself.
    void Drain()
    {
        while (!window_.empty())
            MakeFront();
    }

    size_t OwnIndex() const { return workers_.OwnIndex(); }

private:
    std::unique_ptr<Pending> Make()
    {
        auto pending = std::make_unique<Pending>();
        pending->place = places_++;
        return pending;
    }

    bool Ready(Pending& pending) { return pending.walkLine || !pending.wanted || workers_.Done(pending.job); }

    void MakeFront()
    {
        std::unique_ptr<Pending> pending = std::move(window_.front());
        window_.pop_front();
        const uint64_t place = pending->place;
        if (pending->walkLine) {
            pending->walkLine();
            return kept_.Written(place, 0);
        }
        if (pending->wanted) {
            workers_.Wait(pending->job);
            bytes_ -= pending->size;
        }
        const std::string path = JoinPath(pending->currentDir, pending->entry->Name);
        ++run_.files_;
        if (failures_ == FileFailures::EndTheCommand)
            run_.subject_.Name(path);
        if (const auto stoppedAt = pending->wanted ? pending->effects.Make() : std::optional<size_t>()) {
            // A save failed, the file system changed under a decision, or the work was handed
            // back: the work again, here, meeting it as the walk would have, past what was made.
            pending->tally = {};
            pending->failure = nullptr;
            const EffectsAlreadyMade made(*stoppedAt);
            try {
                work_(workers_.OwnIndex(), pending->currentDir, *pending->entry, pending->tally);
            } catch (...) {
                pending->failure = std::current_exception();
            }
        }
        const uint64_t kept = pending->kept;
        const std::string currentDir = std::move(pending->currentDir);
        FileTally tally = pending->tally;
        const std::exception_ptr failure = pending->failure;
        pending.reset(); // its outputs' bytes and its folder's descriptor go
        kept_.Written(place, kept);
        run_.Finish(failures_, currentDir, path, tally, failure);
    }

    TreeRun& run_;
    const FileWork& work_;
    FileFailures failures_;
    const size_t foldersAhead_;
    size_t foldersHeld_ = 0;
    uint64_t places_ = 0;
    KeptOutputs kept_;
    std::deque<std::unique_ptr<Pending>> window_; // before the workers: their jobs end first
    uint64_t bytes_ = 0;
    std::shared_ptr<const OpenFolder> folder_;
    TreeWorkers workers_;
};

void TreeRun::Walk(const FileWork& givenWork, FileFailures failures, const FileWanted& wanted)
{
    // With --keep-folders each save makes the folders below the output folder it needs, in
    // walk order, as a save: a folder that cannot be made is that save's failure.
    const FileWork keepingFolders = [this, &givenWork](size_t worker, const std::string& currentDir,
                                                       const SearchRec& entry, FileTally& tally) {
        const SavesMakeFoldersBelow folders(outputFolder_);
        givenWork(worker, currentDir, entry, tally);
    };
    const FileWork& work = line_.keepFolders ? keepingFolders : givenWork;
    std::optional<Ahead> ahead;
    // Works ahead each hold their folder's descriptor, and keep their outputs: under limits that
    // leave too little of either, the walk works alone, as with one worker.
    const size_t foldersAhead = workers_ > 1 ? FoldersAheadAtMost(workers_) : 0;
    const uint64_t outputBytes = foldersAhead > 0 ? OutputBytesToKeep(workers_ - 1) : 0;
    if (outputBytes >= OutputBytesAtLeast)
        ahead.emplace(*this, work, failures, foldersAhead, outputBytes);
    // The folder whose listing may hold what the run wrote: the output folder, walked by a
    // conversion, or the root of an extraction that writes into it.
    const auto written = outputFolderInWalk_ == OutputFolderInWalk::Walked ? IdentityOf(outputFolder_)
                         : leftOut_ && leftOut_ == IdentityOf(root_) ? leftOut_
                                                                     : std::nullopt;
    bool inWritten = false;
    std::optional<std::string> writtenPath; // the written folder as the walk names it
    // With --keep-folders the run writes into every folder below it too.
    const auto belowWritten = [&](const std::string& folder) {
        if (!line_.keepFolders || !writtenPath)
            return false;
        const std::string& top = *writtenPath;
        return folder.size() > top.size() && folder.compare(0, top.size(), top) == 0 &&
               (top.back() == '/' || folder[top.size()] == '/');
    };
    auto line = [&](std::function<void()> walkLine) {
        if (ahead)
            ahead->Line(std::move(walkLine));
        else
            walkLine();
    };
    WalkHooks hooks;
    hooks.enteringFolder = [&](const std::string& folder) {
        if (!ahead)
            return;
        ahead->EnteringFolder();
        inWritten = written && (outputFolderInWalk_ == OutputFolderInWalk::Walked ? IdentityOf(folder) == written
                                                                                   : folder == root_);
        if (inWritten && !writtenPath)
            writtenPath = folder;
        inWritten = inWritten || belowWritten(folder);
        if (inWritten)
            ahead->Drain();
    };
    hooks.folderNotListed = [&](const std::string& folder, int error) {
        line([this, folder, error] {
            progress_.Clear();
            skips_.NotListed(folder, error);
        });
    };
    hooks.leaveOut = leftOut_;
    hooks.folderLeftOut = [&](const std::string& currentDir, const std::string& name) {
        line([this, folder = JoinPath(currentDir, name)] { skips_.OutputFolder(folder, line_.verbose); });
    };
    auto handle = [&](const std::string& currentDir, const SearchRec& entry) {
        if (!ahead || inWritten)
            return Handle(work, ahead ? ahead->OwnIndex() : 0, failures, currentDir, entry);
        const FolderSkips::Reason reason = FolderSkips::ReasonNotEntered(entry);
        if (reason != FolderSkips::Reason::Entered)
            return line([this, reason, folder = JoinPath(currentDir, entry.Name)] {
                skips_.Count(reason, folder, line_.verbose);
            });
        ahead->File(currentDir, entry, !wanted || wanted(entry));
    };
    auto walk = [&] {
        WalkFolders(root_, handle, hooks);
        if (ahead)
            ahead->Drain();
    };
    if (failures == FileFailures::EndTheCommand) {
        subject_.Name(root_);
        walk();
        subject_.Clear();
        return;
    }
    try {
        walk();
    } catch (const std::exception&) {
        stopped_ = true; // reported where it happened
    }
}

void TreeRun::Handle(const FileWork& work, size_t worker, FileFailures failures, const std::string& currentDir,
                     const SearchRec& entry)
{
    if (skips_.NotEntered(currentDir, entry, line_.verbose))
        return;
    ++files_;
    const std::string path = JoinPath(currentDir, entry.Name);
    FileTally tally;
    std::exception_ptr failure;
    if (failures == FileFailures::EndTheCommand)
        subject_.Name(path);
    try {
        work(worker, currentDir, entry, tally);
    } catch (...) {
        failure = std::current_exception();
    }
    Finish(failures, currentDir, path, tally, failure);
}

void TreeRun::Finish(FileFailures failures, const std::string& currentDir, const std::string& path,
                     FileTally& tally, std::exception_ptr failure)
{
    Add(tally);
    if (failure) {
        if (failures == FileFailures::EndTheCommand)
            std::rethrow_exception(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& reason) {
            ++totals_.counts.unreadable;
            progress_.Clear();
            ReportFailure(path, FailureReport(reason));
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
    const std::string root = Printable(line_.operands.front());
    std::cout << root << ": " << files_ << " files scanned, ";
    if (!readCounts.empty())
        std::cout << readCounts << ", ";
    if (withIcons)
        std::cout << *withIcons << " with " << holding_ << ", ";
    const long failed = totals_.counts.failed + outputs_.Unremoved();
    std::cout << outputs_.Written() << ' ' << saves_ << ", " << outputs_.ReplacedSummary() << ", " << failed
              << (failed == 1 ? " save failed, " : " saves failed, ") << totals_.counts.unreadable
              << " unreadable" << (stopped_ ? " (stopped)\n" : "\n") << root << ": " << skips_.Summary() << '\n';
}

int TreeRun::Status() const
{
    return totals_.counts.failed > 0 || totals_.counts.unreadable > 0 || skips_.NotListedCount() > 0 ||
                   outputs_.Unremoved() > 0
               ? ExitFailed
               : ExitOk;
}

} // namespace brisvane::cli
