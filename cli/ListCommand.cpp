#include <iostream>
#include <sstream>

#include "Commands.h"
#include "containers/IconSource.h"
#include "jobs/GroupJson.h"

namespace brisvane::cli {

namespace {

// The count alone on the first line, then one line per index:
// index, width, height, bit depth and "png" or "bmp" of the image the icon query takes, or
// "none" where the file yields no icon for that index.
std::string ListIcons(IconSource& source, const std::string& file)
{
    std::ostringstream out;
    const int count = source.Count(file);
    out << count << '\n';
    for (int index = 0; index < count; ++index) {
        out << index;
        if (const auto info = source.Describe(file, index))
            out << '\t' << info->width << '\t' << info->height << '\t' << info->bitCount << '\t'
                << (info->isPng ? "png" : "bmp") << '\n';
        else
            out << "\tnone\n";
    }
    return out.str();
}

// A JSON array of every group.
std::string ListGroups(IconSource& source, const std::string& file)
{
    const int count = source.Count(file);
    std::string out = "[";
    for (int index = 0; index < count; ++index)
        out += (index ? ",\n " : "\n ") + GroupJson(index, source.Group(file, index));
    return out + (count ? "\n]\n" : "]\n");
}

} // namespace

// The listing is made whole before any of it is written: a failure part-way (a file cut short
// while read, memory running out) leaves standard output empty, never half a JSON array.
int List(const CommandLine& line, FailureSubject& subject)
{
    const std::string& file = line.operands.front();
    subject.Name(file);
    RequireReadableFile(file);
    IconSource source;
    const std::string listing = line.json ? ListGroups(source, file) : ListIcons(source, file);
    subject.Clear();
    std::cout << listing;
    return ExitOk;
}

} // namespace brisvane::cli
