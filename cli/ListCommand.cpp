#include <iostream>

#include "Commands.h"
#include "containers/IconSource.h"
#include "jobs/GroupJson.h"

namespace brisvane::cli {

namespace {

// The count alone on the first line, then one line per index:
// index, width, height, bit depth and "png" or "bmp" of the image the icon query takes, or
// "none" where the file yields no icon for that index.
void ListIcons(IconSource& source, const std::string& file)
{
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
}

// A JSON array of every group.
void ListGroups(IconSource& source, const std::string& file)
{
    const int count = source.Count(file);
    std::cout << '[';
    for (int index = 0; index < count; ++index)
        std::cout << (index ? ",\n " : "\n ") << GroupJson(index, source.Group(file, index));
    std::cout << (count ? "\n]\n" : "]\n");
}

} // namespace

int List(const CommandLine& line, FailureSubject& subject)
{
    const std::string& file = line.operands.front();
    RequireReadableFile(file);
    IconSource source;
    if (line.json) {
        ListGroups(source, file); // its failures have always stood without the file's name
    } else {
        subject.Name(file);
        ListIcons(source, file);
    }
    return ExitOk;
}

} // namespace brisvane::cli
