#include <iostream>
#include <sstream>

#include "CommandInputs.h"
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

// Each line of `listing` after "NAME: ", as grep names the file of a line among several.
std::string Prefixed(const std::string& listing, const std::string& name)
{
    std::string out;
    for (size_t start = 0, end; start < listing.size(); start = end + 1) {
        end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        out += name + ": " + listing.substr(start, end - start) + '\n';
    }
    return out;
}

int ListOne(const CommandLine& line, FailureSubject& subject, const std::string& word)
{
    const auto input = CommandInput::Open(word, subject);
    if (!input)
        return ExitFailed;
    IconSource source;
    if (const auto refused = RefuseOtherKinds(source, *input))
        return *refused;
    const std::string& file = input->ReadPath();
    const std::string listing = line.json ? ListGroups(source, file) : ListIcons(source, file);
    subject.Clear();
    std::cout << (line.operands.size() > 1 ? Prefixed(listing, input->Name()) : listing);
    return ExitOk;
}

} // namespace

// The listing is made whole before any of it is written: a failure part-way (a file cut short
// while read, memory running out) leaves standard output empty, never half a JSON array.
int List(const CommandLine& line, FailureSubject& subject)
{
    return ForEachInput(line.operands, subject, [&](const std::string& word) { return ListOne(line, subject, word); });
}

} // namespace brisvane::cli
