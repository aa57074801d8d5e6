#include <cerrno>
#include <memory>
#include <vector>
#include <sys/stat.h>

#include "Commands.h"
#include "CursorCommands.h"
#include "IconSaves.h"
#include "TreeRun.h"
#include "jobs/FileCursors.h"
#include "jobs/TreeExtraction.h"
#include "support/Errors.h"
#include "support/OutputNames.h"
#include "support/PositionalFile.h"

namespace brisvane::cli {

namespace {

// A walk that reads files by content, or cursor files by name, would take what it writes.
OutputFolderInWalk OutputFolderRule(const CommandLine& line)
{
    return line.anyName || line.cursors || line.animated ? OutputFolderInWalk::LeftOutAndNotTheRoot
                                                         : OutputFolderInWalk::LeftOut;
}

// A file the walk takes (by its name, or any with --any-name) that is a regular file but cannot
// be opened (no permission, an I/O error) is reported and counted, as convert-tree and extract
// report theirs and grep -r reports what it cannot read. FIFOs, sockets and devices stay skipped
// in silence.
void ReportUnopenable(TreeRun& run, FileTally& tally, const std::string& currentDir, const SearchRec& entry)
{
    const FileLocation file = FileLocation::In(entry.FolderFd(), entry.Name, JoinPath(currentDir, entry.Name));
    struct stat info;
    if (StatLocation(file, info) && S_ISREG(info.st_mode) && !PositionalFile::Open(file))
        run.Unreadable(tally, file.path, FailureReport(EFOpenError(file.path, errno)));
}

// What one worker keeps from file to file: its reader, and its saves counting into `counts`,
// which each file starts afresh.
struct Extractor {
    Extractor(const CommandLine& line, TreeRun& run)
        : saves(line.exportAs, state.CurrentFile, run.Outputs(), counts, [&run] { run.ClearProgress(); })
    {
        state.AnyName = line.anyName;
    }
    Extractor(const Extractor&) = delete;
    Extractor& operator=(const Extractor&) = delete;

    IconSource source;
    TreeExtractionState state;
    SaveCounts counts;
    IconSaves saves;
};

// What the summary counts: with --all-images each file is one image, not a group.
const char* ImagesOrThese(const CommandLine& line, const char* groupsWritten)
{
    return line.exportAs && line.exportAs->allImages ? "images written" : groupsWritten;
}

} // namespace

// The folder-tree extraction without its question: the same walk and the same file action, and
// a summary that names what the window passes over in silence. With --any-name every file is
// looked at by its first bytes, as the single-file commands do, whatever its name.
int ExtractTree(const CommandLine& line, FailureSubject& subject)
{
    if (line.cursors || line.animated)
        return ExtractCursorTree(line, subject);
    TreeRun run(line, ImagesOrThese(line, "icons written"), subject, "icons", OutputFolderRule(line));
    if (const auto failed = run.Start())
        return *failed;
    std::vector<std::unique_ptr<Extractor>> extractors;
    for (size_t worker = 0; worker < run.Workers(); ++worker)
        extractors.push_back(std::make_unique<Extractor>(line, run));
    // What the action just read, from the source's parse of it: no second read.
    const auto countKind = [&](IconSource& source, FileTally& tally, const std::string& currentDir,
                               const SearchRec& entry) {
        const FileLocation file = FileLocation::In(entry.FolderFd(), entry.Name, JoinPath(currentDir, entry.Name));
        const FileKind kind = source.KindByContent(file);
        if ((kind == FileKind::Pe || kind == FileKind::Ne || kind == FileKind::IconFile) &&
            WalkTakesFile(source, file, entry.Name)) {
            ++tally.read;
        } else if (source.Opens(file)) {
            ++tally.read;
            // A cursor file is no icon file, but --cursors and --animated take it.
            const auto cursors = FileCursors::Open(file);
            if (cursors && cursors->TakenByContent() && cursors->Kind() != CursorFileKind::Executable)
                ++tally.cursorFiles;
            else
                ++tally.neither;
        } else {
            ReportUnopenable(run, tally, currentDir, entry);
        }
    };
    const std::string extensions = TreeExtractionState().ExtensionList;
    run.Walk(
        [&](size_t worker, const std::string& currentDir, const SearchRec& entry, FileTally& tally) {
            Extractor& extractor = *extractors[worker];
            IconSource& source = extractor.source;
            TreeExtractionState& state = extractor.state;
            extractor.counts = {};
            const auto fileStarted = [&](int) { ++tally.holding; };
            const TreeFileSave save = [&](const FileLocation& file, int count, const std::string& baseName) {
                return extractor.saves.Save(source, file, count, count, run.OutputFolderFor(currentDir), baseName);
            };
            try {
                ExtractTreeFile(source, state, currentDir, entry.Name, fileStarted, save, entry.FolderFd());
            } catch (...) {
                tally.counts = extractor.counts;
                throw;
            }
            tally.counts = extractor.counts;
            if (line.anyName)
                countKind(source, tally, currentDir, entry);
            else if (ExtensionAccepted(state.FileExt, state.ExtensionList) && state.IconCount <= 0 &&
                     !source.Opens(FileLocation::In(entry.FolderFd(), entry.Name, state.CurrentFile)))
                ReportUnopenable(run, tally, currentDir, entry);
        },
        FileFailures::EndTheCommand,
        [&](const SearchRec& entry) { return line.anyName || ExtensionAccepted(LowerExtension(entry.Name), extensions); });
    const FileTally& totals = run.Totals();
    if (!line.anyName) {
        run.PrintSummary(totals.holding);
        return run.Status();
    }
    std::string readCounts = std::to_string(totals.read) + " read by content, " + std::to_string(totals.neither) +
                             " not Windows executables or icon files";
    if (totals.cursorFiles > 0)
        readCounts += ", " + std::to_string(totals.cursorFiles) +
                      (totals.cursorFiles == 1 ? " cursor file (take it" : " cursor files (take them") +
                      " with --cursors / --animated)";
    run.PrintSummary(totals.holding, readCounts);
    return run.Status();
}

// The pointers' tree: the same walk, the cursor exports for each file that holds any.
int ExtractCursorTree(const CommandLine& line, FailureSubject& subject)
{
    TreeRun run(line, ImagesOrThese(line, line.animated ? "animations written" : "cursors written"), subject,
                line.animated ? "animations" : "cursors", OutputFolderRule(line));
    if (const auto failed = run.Start())
        return *failed;
    run.Walk(
        [&](size_t, const std::string& currentDir, const SearchRec& entry, FileTally& tally) {
            const std::string currentFile = JoinPath(currentDir, entry.Name);
            const auto cursors = FileCursors::Open(FileLocation::In(entry.FolderFd(), entry.Name, currentFile));
            if (!cursors) {
                ReportUnopenable(run, tally, currentDir, entry);
                return;
            }
            if (!cursors->TakenByContent())
                return;
            const int count = line.animated ? cursors->AnimationCount() : cursors->GroupCount();
            if (count <= 0)
                return;
            ++tally.holding;
            std::vector<int> indexes(static_cast<size_t>(count));
            for (int index = 0; index < count; ++index)
                indexes[static_cast<size_t>(index)] = index;
            SaveCursors(*cursors, line.animated, indexes, run.OutputFolderFor(currentDir), BaseNameOf(entry.Name),
                        *line.exportAs, currentFile, run.Outputs(), tally.counts, [&] { run.ClearProgress(); });
        },
        FileFailures::EndTheCommand,
        [&](const SearchRec& entry) {
            return line.anyName || ExtensionAccepted(LowerExtension(entry.Name), "exe,dll,cur,ani");
        });
    run.PrintSummary(run.Totals().holding);
    return run.Status();
}

} // namespace brisvane::cli
