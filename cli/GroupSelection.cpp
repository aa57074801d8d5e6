/*
 * Turns --group and --lang into the chosen group indexes of a file through ChooseGroups. It writes
 * a line for each matching group that lacks the language, and a failure when nothing is left to
 * take.
 */
#include "GroupSelection.h"

#include <cstdio>

#include "Report.h"

namespace brisvane::cli {

namespace {

std::string LanguageText(uint16_t language)
{
    char hex[8];
    // For example, 1033 gives "language 1033 (0x0409)"; eight bytes hold the longest form, 0xffff,
    // with its terminator.
    std::snprintf(hex, sizeof hex, "0x%04x", static_cast<unsigned>(language));
    return "language " + std::to_string(language) + " (" + hex + ")";
}

} // namespace

std::optional<std::vector<int>> SelectGroups(IconSource& source, const std::string& file, const CommandLine& line)
{
    const FileLocation location = FileLocation::Path(file);
    const GroupChoice& choice = line.groups;
    const ChosenGroups chosen = ChooseGroups(source, location, choice);
    const std::string group = choice.by == GroupChoice::By::All ? "" : " " + choice.text;
    // Neither a match in the language nor one without it: the group choice found nothing at all.
    if (chosen.indexes.empty() && chosen.withoutLanguage.empty()) {
        ReportFailure(file, "no icon group" + group);
        return std::nullopt;
    }
    IconLines lines(file, line.verbose, {});
    for (const int index : chosen.withoutLanguage) {
        const auto name = source.NameAt(location, index);
        lines.Icon(index, "group " + (name ? NameText(*name) : std::string("(unreadable name)")) + " has no " +
                              LanguageText(*choice.language) + ", skipped");
    }
    lines.End();
    // Groups matched but none of them had the language, so each was skipped above and the choice
    // fails.
    if (chosen.indexes.empty()) {
        ReportFailure(file, "no icon group" + group + " in " + LanguageText(*choice.language));
        return std::nullopt;
    }
    return chosen.indexes;
}

} // namespace brisvane::cli
