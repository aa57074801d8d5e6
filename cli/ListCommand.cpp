#include <algorithm>
#include <iostream>
#include <sstream>

#include "Commands.h"
#include "GroupSelection.h"
#include "containers/IconSource.h"
#include "jobs/GroupJson.h"

namespace brisvane::cli {

namespace {

// Every index, or the chosen ones.
std::vector<int> IndexesOf(int count, const std::optional<std::vector<int>>& chosen)
{
    if (chosen)
        return *chosen;
    std::vector<int> all(static_cast<size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index)
        all[static_cast<size_t>(index)] = index;
    return all;
}

// The count alone on the first line, then one line per index:
// index, width, height, bit depth and "png" or "bmp" of the image the icon query takes, or
// "none" where the file yields no icon for that index. With a choice, the first line counts the
// chosen groups, and each line keeps its group's index.
std::string ListIcons(IconSource& source, const std::string& file, const std::optional<std::vector<int>>& chosen,
                      std::optional<uint16_t> language)
{
    std::ostringstream out;
    const FileLocation location = FileLocation::Path(file);
    const std::vector<int> indexes = IndexesOf(source.Count(file), chosen);
    out << indexes.size() << '\n';
    for (const int index : indexes) {
        out << index;
        if (const auto info = language ? source.DescribeIn(location, index, *language) : source.Describe(file, index))
            out << '\t' << info->width << '\t' << info->height << '\t' << info->bitCount << '\t'
                << (info->isPng ? "png" : "bmp") << '\n';
        else
            out << "\tnone\n";
    }
    return out.str();
}

// A JSON array of every group, or of the chosen ones, each with all its languages.
std::string ListGroups(IconSource& source, const std::string& file, const std::optional<std::vector<int>>& chosen,
                       std::optional<uint16_t> language)
{
    const FileLocation location = FileLocation::Path(file);
    const std::vector<int> indexes = IndexesOf(source.Count(file), chosen);
    std::string out = "[";
    for (size_t i = 0; i < indexes.size(); ++i) {
        const int index = indexes[i];
        std::vector<LanguageGroup> languages;
        for (const uint16_t stored : source.Languages(location, index))
            languages.emplace_back(stored, source.GroupIn(location, index, stored));
        const auto group = language ? source.GroupIn(location, index, *language) : source.Group(location, index);
        out += (i ? ",\n " : "\n ") + GroupJson(index, group, languages);
    }
    return out + (indexes.empty() ? "]\n" : "\n]\n");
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
    std::optional<std::vector<int>> chosen;
    if (line.ChoosesGroups() && !(chosen = SelectGroups(source, file, line)))
        return ExitFailed;
    const std::string listing = line.json ? ListGroups(source, file, chosen, line.groups.language)
                                          : ListIcons(source, file, chosen, line.groups.language);
    subject.Clear();
    std::cout << listing;
    return ExitOk;
}

} // namespace brisvane::cli
