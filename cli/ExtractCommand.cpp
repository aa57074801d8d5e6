#include <iostream>

#include "Commands.h"
#include "IconSaves.h"
#include "support/OutputNames.h"

namespace brisvane::cli {

// Writes what the window's single-file extraction writes: the same loop over indexes, count + 1
// passes, into the output folder; or each group whole or as PNG. An index below the count that
// yields no image is reported: the window leaves a silent gap there.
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
    if (count <= 0) {
        std::cout << file << ": no icons\n";
        return ExitOk;
    }
    RunOutputs outputs(line.verbose);
    SaveCounts counts;
    IconSaves saves(line.exportAs, file, outputs, counts);
    const IconSaveTally tally =
        saves.Save(source, FileLocation::Path(file), count, count + 1, WithoutTrailingSlash(folder), BaseNameOf(file));
    std::cout << file << ": " << count << (count == 1 ? " icon, " : " icons, ") << tally.written << " written, "
              << tally.failed << (tally.failed == 1 ? " save failed, " : " saves failed, ") << counts.unreadable
              << " unreadable\n";
    return tally.failed > 0 || counts.unreadable > 0 ? ExitFailed : ExitOk;
}

} // namespace brisvane::cli
