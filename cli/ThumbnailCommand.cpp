// thumbnail [-s SIZE] INPUT OUTPUT: the picture a file manager shows for a Windows program or an
// icon file, run through the freedesktop thumbnailer entry (packaging/brisvane.thumbnailer).
#include <iostream>

#include "Arguments.h"
#include "Commands.h"
#include "jobs/Thumbnail.h"
#include "support/WholeFileWriter.h"

namespace brisvane::cli {

const char* const ThumbnailUsage =
    "\n"
    "File-manager thumbnails:\n"
    "  thumbnail [-s SIZE] INPUT OUTPUT\n"
    "                         write the first icon of INPUT as an RGBA PNG no larger than\n"
    "                         SIZE (default 128): the smallest image at least SIZE, scaled\n"
    "                         down, else the largest at its own size; exits 1 and writes\n"
    "                         nothing when INPUT has no readable icon\n";

namespace {

constexpr int DefaultThumbnailSize = 128;
constexpr int MaxThumbnailSize = 65535;

std::optional<int> ParseSize(const std::string& text)
{
    return ParseCount(text, MaxThumbnailSize);
}

} // namespace

int Thumbnail(const std::vector<std::string>& args)
{
    int size = DefaultThumbnailSize;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string value;
        if (arg == "-s" || arg == "--size") {
            if (++i == args.size())
                return UsageError("option " + arg + " needs a size");
            value = args[i];
        } else if (arg.rfind("--size=", 0) == 0) {
            value = arg.substr(7);
        } else {
            return UsageError("thumbnail does not take " + arg);
        }
        const auto parsed = ParseSize(value);
        if (!parsed)
            return UsageError("the thumbnail size is a whole number from 1 to " + std::to_string(MaxThumbnailSize) +
                              ", not " + value);
        size = *parsed;
    }
    if (paths.size() != 2)
        return UsageError("thumbnail needs an INPUT and an OUTPUT");
    const std::string& input = paths[0];
    RequireReadableFile(input);
    IconSource source;
    const auto png = FileThumbnail(source, input, size);
    if (!png) {
        std::cerr << "brisvane-cli: " << input << ": no readable icon\n";
        return ExitFailed;
    }
    WriteWholeFile(paths[1], png->data(), png->size());
    return ExitOk;
}

} // namespace brisvane::cli
