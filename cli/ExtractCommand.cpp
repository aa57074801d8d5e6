#include <cstdio>
#include <iostream>

#include "Commands.h"
#include "icons/IconSaveLoop.h"
#include "icons/OutputNames.h"

namespace brisvane::cli {

// Writes what the window's single-file extraction writes: the same loop over indexes, count + 1
// passes, into the output folder.
int Extract(const std::vector<std::string>& args)
{
    std::string file;
    std::string folder = ".";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "--output") {
            if (++i == args.size())
                return UsageError("option " + args[i - 1] + " needs a folder");
            folder = args[i];
        } else if (args[i].rfind("-o", 0) == 0 && args[i].size() > 2) {
            folder = args[i].substr(2);
        } else if (args[i].size() > 1 && args[i][0] == '-' && args[i] != "--") {
            return UsageError("unknown option " + args[i]);
        } else if (file.empty()) {
            file = args[i] == "--" && i + 1 < args.size() ? args[++i] : args[i];
        } else {
            return UsageError("extract takes one FILE");
        }
    }
    if (file.empty())
        return UsageError("extract needs a FILE");
    if (folder.empty())
        return UsageError("the output folder is empty");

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
