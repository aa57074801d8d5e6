#include <iostream>

#include "Arguments.h"
#include "Commands.h"
#include "Report.h"
#include "jobs/IconSaveLoop.h"
#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane::cli {

// Writes what the window's single-file extraction writes: the same loop over indexes, count + 1
// passes, into the output folder; or each group whole or as PNG. An index below the count that
// yields no image is reported: the window leaves a silent gap there.
int Extract(const std::vector<std::string>& args, const std::optional<ExportOptions>& exportAs)
{
    AllowedOptions allowed;
    allowed.verbose = true;
    const auto parsed = ParseJobArguments("extract", "FILE", args, allowed);
    if (!parsed)
        return ExitUsage;
    const std::string& file = parsed->input;
    const std::string folder = parsed->output.empty() ? "." : parsed->output;

    RequireReadableFile(file);
    if (!RequireOutputFolder(folder))
        return ExitFailed;
    try {
        IconSource source;
        const int count = source.Count(file);
        if (count <= 0) {
            std::cout << file << ": no icons\n";
            return ExitOk;
        }

        IconPreview preview;
        RunOutputs outputs(parsed->verbose);
        int unreadable = 0;
        IconSaveHooks hooks;
        hooks.afterPut = [&](int index) {
            if (index < count && preview.IsEmpty()) {
                ++unreadable;
                std::cerr << "brisvane-cli: " << file << ": icon " << index << ": no readable image\n";
            }
        };
        hooks.saved = [&](const std::string& path) { outputs.Saved(path, file); };
        hooks.failed = [](const std::string& path, const std::string& message) { ReportFailure(path, message); };
        IconSaveTally tally;
        if (exportAs) {
            ExportHooks exportHooks;
            exportHooks.saved = hooks.saved;
            exportHooks.failed = hooks.failed;
            exportHooks.nothingToWrite = [&](int index) {
                ++unreadable;
                std::cerr << "brisvane-cli: " << file << ": icon " << index << ": no image to write\n";
            };
            tally = ExportGroupsOfFile(source, file, count, WithoutTrailingSlash(folder), BaseNameOf(file), *exportAs,
                                       exportHooks);
        } else {
            tally = SaveIconsOfFile(source, preview, file, WithoutTrailingSlash(folder), BaseNameOf(file), count + 1,
                                    hooks);
        }
        std::cout << file << ": " << count << (count == 1 ? " icon, " : " icons, ") << tally.written
                  << " written, " << tally.failed << (tally.failed == 1 ? " save failed, " : " saves failed, ")
                  << unreadable << " unreadable\n";
        return tally.failed > 0 || unreadable > 0 ? ExitFailed : ExitOk;
    } catch (const std::exception& failure) {
        ReportFailure(file, FailureMessage(failure));
        return ExitFailed;
    }
}

} // namespace brisvane::cli
