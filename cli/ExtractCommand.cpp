#include <cstdio>
#include <iostream>

#include "Arguments.h"
#include "Commands.h"
#include "icons/IconSaveLoop.h"
#include "icons/OutputNames.h"

namespace brisvane::cli {

// Writes what the window's single-file extraction writes: the same loop over indexes, count + 1
// passes, into the output folder.
int Extract(const std::vector<std::string>& args)
{
    const auto parsed = ParseJobArguments("extract", "FILE", args);
    if (!parsed)
        return ExitUsage;
    const std::string& file = parsed->input;
    const std::string folder = parsed->output.empty() ? "." : parsed->output;

    RequireReadableFile(file);
    IconSource source;
    const int count = source.Count(file);
    if (count <= 0) {
        std::cout << file << ": no icons\n";
        return ExitOk;
    }

    IconPreview preview;
    IconSaveHooks hooks;
    hooks.failed = [](const std::string&, const std::string& message) {
        std::cerr << "brisvane-cli: " << message << '\n';
    };
    const IconSaveTally tally = SaveIconsOfFile(source, preview, file, WithoutTrailingSlash(folder),
                                                BaseNameOf(file), count + 1, hooks);
    std::cout << file << ": " << count << (count == 1 ? " icon, " : " icons, ") << tally.written
              << " written, " << tally.failed << (tally.failed == 1 ? " save failed\n" : " saves failed\n");
    return tally.failed > 0 ? ExitFailed : ExitOk;
}

} // namespace brisvane::cli
