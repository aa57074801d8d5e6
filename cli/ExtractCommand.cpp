#include <algorithm>
#include <iostream>

#include "CommandInputs.h"
#include "CursorCommands.h"
#include "Commands.h"
#include "GroupSelection.h"
#include "IconSaves.h"
#include "support/OutputNames.h"
#include "support/PrintableText.h"

namespace brisvane::cli {

namespace {

// What the files of one call share: the names written, so that a save over an earlier file's
// output is seen and reported as the tree commands report theirs; and what their summary counts.
class ExtractRun {
public:
    explicit ExtractRun(bool verbose) : outputs_(verbose) {}
    RunOutputs& Outputs() { return outputs_; }
    // The failures of the file at hand.
    SaveCounts& FileCounts() { return file_; }

    // A file that ended in failure before its line (it could not be read, is no Windows program
    // or icon file, lacks the chosen group) counts as unreadable too, so the summary's failures
    // are none exactly when the status is 0.
    void FileEnded(int status)
    {
        outputs_.InputEnded(); // also after a file that ended in failure part-way
        total_.failed += file_.failed;
        total_.unreadable += file_.unreadable;
        if (status != ExitOk && file_.failed == 0 && file_.unreadable == 0)
            ++total_.unreadable;
        file_ = {};
    }
    // "N files, W written, R replaced an earlier one of this run, F saves failed, U unreadable"; a
    // file of a replaced set left in place counts as a failed save.
    void PrintSummary(size_t files) const
    {
        const long failed = total_.failed + outputs_.Unremoved();
        std::cout << files << " files, " << outputs_.Written() << " written, " << outputs_.ReplacedSummary() << ", "
                  << failed << (failed == 1 ? " save failed, " : " saves failed, ") << total_.unreadable
                  << " unreadable\n";
    }
    int Status(int status) const { return outputs_.Unremoved() > 0 ? std::max(status, ExitFailed) : status; }

private:
    RunOutputs outputs_;
    SaveCounts file_, total_;
};

// One input; `checkFolder` unless the folder was checked once for several.
int ExtractOne(const CommandLine& line, FailureSubject& subject, const std::string& word, bool checkFolder,
               ExtractRun& run)
{
    const std::string folder = line.output.empty() ? "." : line.output;
    const auto input = CommandInput::Open(word, subject);
    if (!input)
        return ExitFailed;
    if (checkFolder && !RequireOutputFolder(folder))
        return ExitFailed;
    const std::string& file = input->Name();
    IconSource source;
    bool animations = false;
    std::optional<int> refusedCursors;
    if (const auto cursors = CursorInput(line, source, *input, animations, refusedCursors))
        return ExtractCursors(line, *cursors, animations, *input, WithoutTrailingSlash(folder), input->BaseName(),
                              run.Outputs(), run.FileCounts());
    if (refusedCursors)
        return *refusedCursors;
    if (const auto refused = RefuseOtherKinds(source, *input))
        return *refused;
    const FileLocation location = FileLocation::Path(input->ReadPath());
    const int count = source.Count(location);
    if (count <= 0 && !line.ChoosesGroups()) {
        std::cout << Printable(file) << ": no icons\n";
        return ExitOk;
    }
    std::optional<std::vector<int>> chosen;
    if (line.ChoosesGroups() && !(chosen = SelectGroups(source, *input, line)))
        return ExitFailed;
    SaveCounts& counts = run.FileCounts();
    IconSaves saves(line.exportAs, file, run.Outputs(), counts);
    const IconSaveTally tally =
        chosen ? saves.SaveChosen(source, location, count, *chosen, line.groups.language, WithoutTrailingSlash(folder),
                                  input->BaseName())
               : saves.Save(source, location, count, count + 1, WithoutTrailingSlash(folder), input->BaseName());
    const int icons = chosen ? static_cast<int>(chosen->size()) : count;
    std::cout << Printable(file) << ": " << icons << (icons == 1 ? " icon, " : " icons, ") << tally.written
              << " written, " << tally.failed << (tally.failed == 1 ? " save failed, " : " saves failed, ")
              << counts.unreadable << " unreadable\n";
    return tally.failed > 0 || counts.unreadable > 0 ? ExitFailed : ExitOk;
}

// "-o -": the first chosen group's PNG or icon file on standard output, as `--group` and the
// kind ask; the words were checked to give both.
int ExtractToStandardOutput(const CommandLine& line, FailureSubject& subject)
{
    if (!StandardOutputTakesPicture())
        return ExitFailed;
    const auto input = CommandInput::Open(line.operands.front(), subject);
    if (!input)
        return ExitFailed;
    IconSource source;
    bool animations = false;
    std::optional<int> refusedCursors;
    if (const auto cursors = CursorInput(line, source, *input, animations, refusedCursors)) {
        subject.Clear();
        return ExtractCursorToStandardOutput(line, *cursors, animations, *input);
    }
    if (refusedCursors)
        return *refusedCursors;
    if (const auto refused = RefuseOtherKinds(source, *input))
        return *refused;
    const auto chosen = SelectGroups(source, *input, line);
    if (!chosen)
        return ExitFailed;
    const int index = chosen->front();
    const FileLocation location = FileLocation::Path(input->ReadPath());
    const auto group = source.Group(location, index, line.groups.language);
    const auto bytes = group ? ExportGroup(*group, *line.exportAs) : std::nullopt;
    if (!bytes) {
        ReportFailure(input->Name(), "icon " + std::to_string(index) + ": nothing to write");
        return ExitFailed;
    }
    subject.Clear();
    WriteStandardOutput(bytes->data(), bytes->size());
    return ExitOk;
}

} // namespace

// Writes what the window's single-file extraction writes: the same loop over indexes, count + 1
// passes, into the output folder; or each group whole or as PNG. An index below the count that
// yields no image is reported: the window leaves a silent gap there. Several files write into the
// one folder, each under its own base name: a later file's save under a name an earlier one
// wrote replaces it, and the summary of the files counts it. With --group or --lang, only the
// chosen groups, each under the name it has in a whole run.
int Extract(const CommandLine& line, FailureSubject& subject)
{
    if (const auto refused = RefuseMissingInputsAndFolders(line))
        return *refused;
    if (line.output == StandardStreamWord)
        return ExtractToStandardOutput(line, subject);
    if (!line.iconTheme.empty())
        return ExtractIconTheme(line, subject);
    const bool several = line.operands.size() > 1;
    if (several && !RequireOutputFolder(line.output.empty() ? "." : line.output))
        return ExitFailed;
    ExtractRun run(line.verbose);
    const int status = ForEachInput(
        line.operands, subject, [&](const std::string& word) { return ExtractOne(line, subject, word, !several, run); },
        [&](int fileStatus) { run.FileEnded(fileStatus); });
    if (several)
        run.PrintSummary(line.operands.size());
    return run.Status(status);
}

} // namespace brisvane::cli
