#include <algorithm>
#include <iostream>

#include "CommandInputs.h"
#include "Commands.h"
#include "CursorCommands.h"
#include "GroupSelection.h"
#include "Report.h"
#include "containers/IconSource.h"
#include "JsonListing.h"
#include "jobs/GroupJson.h"
#include "support/PrintableText.h"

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
// "none" where the file yields no icon for that index, which `none` collects. With a choice, the
// first line counts the chosen groups, and each line keeps its group's index.
std::string ListIcons(IconSource& source, const std::string& file, const std::optional<std::vector<int>>& chosen,
                      std::optional<uint16_t> language, std::vector<int>& none)
{
    // A string, not a string stream: a stream that cannot grow sets a flag and drops the rest,
    // where the string throws and the command fails.
    std::string out;
    const FileLocation location = FileLocation::Path(file);
    const std::vector<int> indexes = IndexesOf(source.Count(file), chosen);
    out += std::to_string(indexes.size()) + '\n';
    for (const int index : indexes) {
        out += std::to_string(index);
        if (const auto info = language ? source.DescribeIn(location, index, *language) : source.Describe(file, index)) {
            out += '\t' + std::to_string(info->width) + '\t' + std::to_string(info->height) + '\t' +
                   std::to_string(info->bitCount) + '\t' + (info->isPng ? "png" : "bmp") + '\n';
        } else {
            out += "\tnone\n";
            none.push_back(index);
        }
    }
    return out;
}

// Every group, or the chosen ones, each with all its languages, into the JSON listing. Those the
// plain listing shows as "none" (no image it can describe) are collected in `none`.
void ListGroups(IconSource& source, const std::string& file, const std::optional<std::vector<int>>& chosen,
                std::optional<uint16_t> language, JsonListing& listing, std::vector<int>& none)
{
    const FileLocation location = FileLocation::Path(file);
    for (const int index : IndexesOf(source.Count(file), chosen)) {
        std::vector<LanguageGroup> languages;
        for (const uint16_t stored : source.Languages(location, index))
            languages.emplace_back(stored, source.GroupIn(location, index, stored));
        listing.Element(GroupJson(index, source.Group(location, index, language), languages));
        if (!(language ? source.DescribeIn(location, index, *language) : source.Describe(file, index)))
            none.push_back(index);
    }
}

// Each icon (or cursor group, or animation) counted but not readable fails as it fails the plain
// listing and extract: after the listing, which shows it, on stderr.
int ReportUnreadable(const CommandInput& input, const CommandLine& line, const std::vector<int>& indexes,
                     const char* kind = "icon", const char* what = "no readable image")
{
    if (indexes.empty())
        return ExitOk;
    std::cout.flush();
    IconLines lines(input.Name(), line.verbose, {}, kind);
    for (const int index : indexes)
        lines.Icon(index, what);
    lines.End();
    return ExitFailed;
}

// Each line of `listing` after "NAME: ", as grep names the file of a line among several.
std::string Prefixed(const std::string& listing, const std::string& name)
{
    const std::string shownName = Printable(name);
    std::string out;
    for (size_t start = 0, end; start < listing.size(); start = end + 1) {
        end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        out += shownName + ": " + listing.substr(start, end - start) + '\n';
    }
    return out;
}

// An executable's cursor groups, then its animated cursors and icons, after its icon groups in
// one array: each has a "type", and the icon groups keep their places and indexes.
struct PointersUnread {
    std::vector<int> cursors, animations;
};

PointersUnread ListPointers(const std::string& path, JsonListing& listing)
{
    PointersUnread unread;
    const auto cursors = FileCursors::Open(FileLocation::Path(path));
    if (!cursors)
        return unread;
    for (const bool animations : {false, true}) {
        const int count = animations ? cursors->AnimationCount() : cursors->GroupCount();
        (animations ? unread.animations : unread.cursors) =
            ListCursorsJson(*cursors, animations, IndexesOf(count, std::nullopt), listing);
    }
    return unread;
}

int ListOne(const CommandLine& line, FailureSubject& subject, const std::string& word)
{
    const auto input = CommandInput::Open(word, subject);
    if (!input)
        return ExitFailed;
    IconSource source;
    // The plain listing counts icon groups alone; a cursor file's JSON describes its cursor.
    bool animations = false;
    std::optional<int> refused;
    if (const auto cursors = CursorInput(line, source, *input, animations, refused)) {
        if (!line.json) {
            ReportCursorFile(*input, animations, "list it with --json");
            return ExitFailed;
        }
        const auto chosen = SelectCursors(*cursors, animations, *input, line);
        if (!chosen)
            return ExitFailed;
        JsonListing listing(std::cout);
        const std::vector<int> unreadable = ListCursorsJson(*cursors, animations, *chosen, listing);
        listing.End();
        subject.Clear();
        return ReportUnreadable(*input, line, unreadable, animations ? "animation" : "cursor",
                                animations ? "not an animated cursor" : "no readable image");
    }
    if (refused)
        return *refused;
    if (const auto other = RefuseOtherKinds(source, *input))
        return *other;
    const std::string& file = input->ReadPath();
    std::optional<std::vector<int>> chosen;
    if (line.ChoosesGroups() && !(chosen = SelectGroups(source, *input, line)))
        return ExitFailed;
    if (line.json) {
        JsonListing listing(std::cout); // of one file only
        std::vector<int> none;
        ListGroups(source, file, chosen, line.groups.language, listing, none);
        // A choice is of icon groups; --cursors and --animated list the pointers alone.
        const FileKind kind = source.Kind(FileLocation::Path(file));
        PointersUnread pointers;
        if (!line.ChoosesGroups() && (kind == FileKind::Pe || kind == FileKind::Ne))
            pointers = ListPointers(file, listing);
        listing.End();
        subject.Clear();
        const int icons = ReportUnreadable(*input, line, none);
        const int cursors = ReportUnreadable(*input, line, pointers.cursors, "cursor");
        const int animations =
            ReportUnreadable(*input, line, pointers.animations, "animation", "not an animated cursor");
        return std::max({icons, cursors, animations});
    }
    std::vector<int> none;
    const std::string listing = ListIcons(source, file, chosen, line.groups.language, none);
    subject.Clear();
    std::cout << (line.operands.size() > 1 ? Prefixed(listing, input->Name()) : listing);
    return ReportUnreadable(*input, line, none);
}

} // namespace

// The listing is made whole before any of it is written: a failure part-way (a file cut short
// while read, memory running out) leaves standard output empty. A JSON listing of more than a
// megabyte is written as it is made (JsonListing.h).
int List(const CommandLine& line, FailureSubject& subject)
{
    if (const auto refused = RefuseMissingInputsAndFolders(line))
        return *refused;
    return ForEachInput(line.operands, subject, [&](const std::string& word) { return ListOne(line, subject, word); });
}

} // namespace brisvane::cli
