#include <iostream>

#include "Commands.h"
#include "GroupSelection.h"
#include "IconSaves.h"
#include "support/OutputNames.h"

namespace brisvane::cli {

// Writes what the window's single-file extraction writes: the same loop over indexes, count + 1
// passes, into the output folder; or each group whole or as PNG. An index below the count that
// yields no image is reported: the window leaves a silent gap there. With --group or --lang, only
// the chosen groups, each under the name it has in a whole run.
int Extract(const CommandLine& line, FailureSubject& subject)
{
    const std::string& file = line.operands.front();
    const std::string folder = line.output.empty() ? "." : line.output;
    subject.Name(file);
    RequireReadableFile(file);
    if (!RequireOutputFolder(folder))
        return ExitFailed;
    IconSource source;
    const int count = source.Count(file);
    if (count <= 0 && !line.ChoosesGroups()) {
        std::cout << file << ": no icons\n";
        return ExitOk;
    }
    std::optional<std::vector<int>> chosen;
    if (line.ChoosesGroups() && !(chosen = SelectGroups(source, file, line)))
        return ExitFailed;
    RunOutputs outputs(line.verbose);
    SaveCounts counts;
    IconSaves saves(line.exportAs, file, outputs, counts);
    const IconSaveTally tally =
        chosen ? saves.SaveChosen(source, FileLocation::Path(file), count, *chosen, line.groups.language,
                                  WithoutTrailingSlash(folder), BaseNameOf(file))
               : saves.Save(source, FileLocation::Path(file), count, count + 1, WithoutTrailingSlash(folder),
                            BaseNameOf(file));
    const int icons = chosen ? static_cast<int>(chosen->size()) : count;
    std::cout << file << ": " << icons << (icons == 1 ? " icon, " : " icons, ") << tally.written << " written, "
              << tally.failed << (tally.failed == 1 ? " save failed, " : " saves failed, ") << counts.unreadable
              << " unreadable\n";
    return tally.failed > 0 || counts.unreadable > 0 ? ExitFailed : ExitOk;
}

} // namespace brisvane::cli
