/*
 * Writes one icon group of one input into an icon theme folder. The input is opened first; cursor
 * files and other kinds are refused; the groups are chosen from the command line, and only the
 * first one chosen is used. Hooks count failed saves and sizes that do not decode, collect the
 * sizes hicolor does not list, and report non-square images only with -v. The command fails when
 * nothing was written, or when any save failed or any size did not decode.
 */
#include <iostream>

#include "CommandInputs.h"
#include "Commands.h"
#include "CursorCommands.h"
#include "GroupSelection.h"
#include "jobs/IconTheme.h"
#include "support/PrintableText.h"

namespace brisvane::cli {

// One group of one file as a theme's application icon: the one command a launcher needs to give a
// Windows program its menu icon. Nothing is written for a group without a square image.
int ExtractIconTheme(const CommandLine& line, FailureSubject& subject)
{
    // Only the first operand is read.
    const auto input = CommandInput::Open(line.operands.front(), subject);
    if (!input)
        return ExitFailed;
    const std::string& file = input->Name();
    IconSource source;
    bool animations = false;
    std::optional<int> refusedCursors;
    // A true result means the input holds cursors, which a theme cannot take.
    if (CursorInput(line, source, *input, animations, refusedCursors)) {
        ReportCursorFile(*input, animations, "an icon theme takes icon groups");
        return ExitFailed;
    }
    // When the cursor check already settled an exit code, that code is returned as it is.
    if (refusedCursors)
        return *refusedCursors;
    if (const auto refused = RefuseOtherKinds(source, *input))
        return *refused;
    const auto chosen = SelectGroups(source, *input, line);
    if (!chosen)
        return ExitFailed;
    if (chosen->empty()) {
        ReportFailure(file, "no icons");
        return ExitFailed;
    }
    // When several groups are chosen, only the first goes into the theme.
    const int index = chosen->front();
    const FileLocation location = FileLocation::Path(input->ReadPath());
    const auto group = source.Group(location, index, line.groups.language);
    // A group with any refused image is not used at all, and GroupRefusal supplies the message.
    if (!group || group->refusedCount) {
        ReportIcon(file, index, group ? GroupRefusal(*group) : "no readable image");
        return ExitFailed;
    }
    subject.Clear();
    RunOutputs outputs(line.verbose);
    // These counters feed both the summary line and the exit code.
    long failed = 0, undecodable = 0;
    std::string unlisted; // "20 x 20, 40 x 40"
    ThemeHooks hooks;
    hooks.saves.saved = [&](const std::string& path) { outputs.Saved(path, file); };
    hooks.saves.failed = [&](const std::string& path, const std::string& message) {
        ++failed;
        ReportFailure(path, message);
    };
    // The place is zero-based and is shown from 1, so place 0 prints "image 1".
    hooks.notSquare = [&](size_t place, const IconBlockInfo& info) {
        if (line.verbose)
            std::cout << Printable(file) << ": icon " << index << ": image " << place + 1 << " left out, "
                      << info.width << " x " << info.height << ": a theme's sizes are square\n";
    };
    hooks.undecodable = [&](int side) {
        ++undecodable;
        ReportIcon(file, index, std::to_string(side) + " x " + std::to_string(side) + ": no image that decodes");
    };
    // Sizes build up in order: 20 and then 40 give "20 x 20, 40 x 40", which is used in the
    // message when nothing is written.
    hooks.unlisted = [&](int side) {
        const std::string size = std::to_string(side) + " x " + std::to_string(side);
        unlisted += (unlisted.empty() ? "" : ", ") + size;
        if (line.verbose)
            std::cout << Printable(file) << ": icon " << index << ": " << size
                      << " left out: hicolor's index.theme lists no " << side << 'x' << side << "/apps\n";
    };
    // The theme name falls back to the input's base name when --name is empty.
    const std::string name = line.themeName.empty() ? input->BaseName() : line.themeName;
    const IconSaveTally tally = ExportIconTheme(*group, line.iconTheme, name, hooks, IdentityOf(location));
    // Nothing written with nothing failed means that no image was square, or that hicolor lists
    // none of the square sizes; the message tells these apart by whether `unlisted` is empty.
    if (tally.written == 0 && failed == 0 && undecodable == 0) {
        ReportIcon(file, index, unlisted.empty() ? "no square image: nothing for an icon theme"
                                                 : "no size hicolor lists (" + unlisted +
                                                       "): nothing for an icon theme");
        return ExitFailed;
    }
    // The summary is printed even after partial failure. For example, 1 written and 0 failed gives
    // "1 size written into …, 0 saves failed, 0 unreadable".
    std::cout << Printable(file) << ": icon " << index << ", " << tally.written
              << (tally.written == 1 ? " size" : " sizes") << " written into " << Printable(line.iconTheme) << ", "
              << failed << (failed == 1 ? " save failed, " : " saves failed, ") << undecodable << " unreadable\n";
    // Any failed save or undecodable size fails the command, even when other sizes were written.
    return failed > 0 || undecodable > 0 ? ExitFailed : ExitOk;
}

} // namespace brisvane::cli
