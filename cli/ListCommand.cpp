#include <iostream>

#include "Arguments.h"
#include "Commands.h"
#include "Report.h"
#include "containers/IconSource.h"
#include "support/Errors.h"

namespace brisvane::cli {

// The count alone on the first line, then one line per index:
// index, width, height, bit depth and "png" or "bmp" of the image the icon query takes, or
// "none" where the file yields no icon for that index.
int List(const std::vector<std::string>& args)
{
    AllowedOptions allowed;
    allowed.output = false;
    const auto parsed = ParseJobArguments("list", "FILE", args, allowed);
    if (!parsed)
        return ExitUsage;
    const std::string& file = parsed->input;
    RequireReadableFile(file);
    try {
        IconSource source;
        const int count = source.Count(file);
        std::cout << count << '\n';
        for (int index = 0; index < count; ++index) {
            std::cout << index;
            if (const auto info = source.Describe(file, index))
                std::cout << '\t' << info->width << '\t' << info->height << '\t' << info->bitCount << '\t'
                          << (info->isPng ? "png" : "bmp") << '\n';
            else
                std::cout << "\tnone\n";
        }
    } catch (const std::exception& failure) {
        ReportFailure(file, FailureMessage(failure));
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace brisvane::cli
