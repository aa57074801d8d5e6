#include <iostream>

#include "Commands.h"
#include "icons/IconSource.h"

namespace brisvane::cli {

// The count alone on the first line, then one line per index:
// index, width, height, bit depth and "png" or "bmp" of the image the icon query takes, or
// "none" where the file yields no icon for that index.
int List(const std::vector<std::string>& args)
{
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-'))
        return UsageError(args.empty() ? "list needs a FILE" : "list takes one FILE");
    const std::string& file = args[0];
    RequireReadableFile(file);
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
    return ExitOk;
}

} // namespace brisvane::cli
