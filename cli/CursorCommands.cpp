/*
 * Reads an input as cursors or animated cursors and acts on the groups or animations chosen from
 * it. CursorInput decides whether the input is cursor input at all and sets the `animations` flag.
 * SelectCursors then turns --group and --lang into indexes. The save, standard-output, JSON and
 * thumbnail helpers each take those indexes. The same flag picks between animation and
 * cursor-group counts, lookups and wording in every helper. Problems with an input are reported on
 * stderr and returned as ExitFailed or nothing, not thrown.
 */
#include "CursorCommands.h"

#include <iostream>

#include "Commands.h"
#include "Report.h"
#include "StandardStreams.h"
#include "jobs/CursorExport.h"
#include "jobs/CursorJson.h"
#include "jobs/Thumbnail.h"
#include "support/PrintableText.h"

namespace brisvane::cli {

namespace {

// Joins a count to the singular word only for exactly 1: 1 gives "1 cursor group", while 0 and 3
// take the plural, as in "0 animations".
std::string Counted(long count, const std::string& one, const std::string& many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The singular noun for the whole set, used in the "no ..." failure and in the summary count.
std::string What(bool animations)
{
    return animations ? "animation" : "cursor group";
}

// What a line about one of them calls it, as "icon" names an icon group.
const char* Kind(bool animations)
{
    return animations ? "animation" : "cursor";
}

} // namespace

// Returns nullptr with `refused` untouched when the input belongs to the icon path. When --cursors
// or --animated was given, a refusal or an unreadable file also returns nullptr, but `refused`
// then holds the exit status. A Windows program without cursor resources still gives an empty
// FileCursors, so extraction later prints "no cursor groups" rather than failing.
std::unique_ptr<FileCursors> CursorInput(const CommandLine& line, IconSource& source, const CommandInput& input,
                                         bool& animations, std::optional<int>& refused)
{
    const FileLocation location = FileLocation::Path(input.ReadPath());
    const bool asked = line.cursors || line.animated;
    const FileKind kind = source.Kind(location);
    // An icon file, or a file the icon reader refuses for what it is, is no cursor input unasked.
    if (!asked && (kind != FileKind::None || source.Count(location) > 0))
        return nullptr;
    if (kind == FileKind::Linear && asked) {
        refused = RefuseOtherKinds(source, input);
        return nullptr;
    }
    auto cursors = FileCursors::Open(location);
    if (!cursors && asked && (kind == FileKind::Pe || kind == FileKind::Ne))
        cursors = FileCursors::WithoutResources(); // no failure, as an executable without icons
    if (!cursors) {
        if (asked) {
            ReportFailure(input.Name(), "not a Windows executable, library, cursor or animated cursor file");
            refused = ExitFailed;
        }
        return nullptr;
    }
    // With --cursors alone this is false, so cursor groups are read. Unasked, an animated cursor
    // file reads as animations and a plain cursor file as cursor groups.
    animations = asked ? line.animated : cursors->Kind() == CursorFileKind::AnimatedFile;
    return cursors;
}

void ReportCursorFile(const CommandInput& input, bool animations, const std::string& readBy)
{
    ReportFailure(input.Name(), std::string(animations ? "animated cursor" : "cursor") + " file: " + readBy);
}

// Without --group or --lang, every index from 0 to count - 1 is chosen, possibly none. With a
// choice, no match is a failure. The language part is added only when some match was dropped for
// its language, giving "no cursor group TEXT in language N".
std::optional<std::vector<int>> SelectCursors(const FileCursors& cursors, bool animations, const CommandInput& input,
                                              const CommandLine& line)
{
    const int count = animations ? cursors.AnimationCount() : cursors.GroupCount();
    if (!line.ChoosesGroups()) {
        std::vector<int> all;
        for (int index = 0; index < count; ++index)
            all.push_back(index);
        return all;
    }
    const GroupChoice& choice = line.groups;
    const ChosenGroups chosen = ChooseCursors(cursors, animations, choice);
    const std::string group = choice.by == GroupChoice::By::All ? "" : " " + choice.text;
    if (chosen.indexes.empty()) {
        std::string language;
        if (choice.language && !chosen.withoutLanguage.empty())
            language = " in language " + std::to_string(*choice.language);
        ReportFailure(input.Name(), "no " + What(animations) + group + language);
        return std::nullopt;
    }
    return chosen.indexes;
}

// Unreadable, refused and empty-image indexes each add to counts.unreadable and get a line. Failed
// saves add to counts.failed. The returned tally holds the written and failed counts from
// ExportCursors.
IconSaveTally SaveCursors(const FileCursors& cursors, bool animations, const std::vector<int>& indexes,
                          const std::string& folder, const std::string& baseName, const ExportOptions& options,
                          const std::string& file, RunOutputs& outputs, SaveCounts& counts,
                          const std::function<void()>& beforeMessage)
{
    IconLines lines(file, outputs.Verbose(), beforeMessage, Kind(animations));
    ExportHooks hooks;
    auto nothingSaved = [&](int index, const std::string& what) {
        ++counts.unreadable;
        lines.Icon(index, what);
    };
    hooks.saved = [&](const std::string& path) { outputs.Saved(path, file); };
    hooks.savedInSet = [&](const std::string& path, const std::string& set) { outputs.SavedInSet(path, set, file); };
    hooks.failed = [&](const std::string& path, const std::string& message) {
        ++counts.failed;
        lines.Failure(path, message);
    };
    hooks.nothingToWrite = [&](int index) { nothingSaved(index, "no image to write"); };
    hooks.unreadable = nothingSaved;
    hooks.refused = nothingSaved;
    const IconSaveTally tally = ExportCursors(cursors, animations, indexes, folder, baseName, options, hooks);
    // The per-input lines are ended and the outputs told the input is over only after every index
    // has been exported.
    lines.End();
    outputs.InputEnded();
    return tally;
}

// A file with no chosen groups is success, printed as "no cursor groups". Any failed save or
// unreadable index makes the status ExitFailed.
int ExtractCursors(const CommandLine& line, const FileCursors& cursors, bool animations, const CommandInput& input,
                   const std::string& folder, const std::string& baseName, RunOutputs& outputs, SaveCounts& counts)
{
    const std::string& file = input.Name();
    if (!line.exportAs) {
        // Reached for a cursor or animated cursor file given to the 16-colour extraction.
        ReportCursorFile(input, animations, "extract it with --png or --original");
        return ExitFailed;
    }
    const auto chosen = SelectCursors(cursors, animations, input, line);
    if (!chosen)
        return ExitFailed;
    const std::string many = animations ? "animations" : "cursor groups";
    if (chosen->empty()) {
        std::cout << Printable(file) << ": no " << many << "\n";
        return ExitOk;
    }
    const IconSaveTally tally =
        SaveCursors(cursors, animations, *chosen, folder, baseName, *line.exportAs, file, outputs, counts, {});
    // For example: "app.exe: 2 cursor groups, 1 written, 1 save failed, 0 unreadable".
    std::cout << Printable(file) << ": " << Counted(static_cast<long>(chosen->size()), What(animations), many) << ", "
              << tally.written << " written, " << Counted(tally.failed, "save failed", "saves failed") << ", "
              << counts.unreadable << " unreadable\n";
    return tally.failed > 0 || counts.unreadable > 0 ? ExitFailed : ExitOk;
}

// Only the first selected index is written. A cursor group with refused images, or an index that
// is no animation, gives "cursor N: nothing to write" or "animation N: nothing to write".
int ExtractCursorToStandardOutput(const CommandLine& line, const FileCursors& cursors, bool animations,
                                  const CommandInput& input)
{
    const auto chosen = SelectCursors(cursors, animations, input, line);
    if (!chosen)
        return ExitFailed;
    const int index = chosen->front();
    std::optional<std::vector<uint8_t>> bytes;
    if (animations) {
        if (cursors.IsAnimation(index))
            bytes = ExportAnimation(cursors, index, *line.exportAs);
    } else if (const auto cursor = cursors.Group(index); cursor && !cursor->group.refusedCount) {
        bytes = ExportCursor(*cursor, *line.exportAs);
    }
    if (!bytes) {
        ReportFailure(input.Name(), std::string(Kind(animations)) + " " + std::to_string(index) + ": nothing to write");
        return ExitFailed;
    }
    WriteStandardOutput(bytes->data(), bytes->size());
    return ExitOk;
}

// Each index gets a JSON element even when unreadable, so the listing stays complete. The returned
// indexes let the caller report the unreadable ones. A cursor group with any refused image counts
// as unreadable.
std::vector<int> ListCursorsJson(const FileCursors& cursors, bool animations, const std::vector<int>& indexes,
                                 JsonListing& listing)
{
    std::vector<int> unreadable;
    for (const int index : indexes) {
        if (animations) {
            const auto animation = cursors.Animation(index);
            // One above the limits is described, its error said in the JSON, and exported.
            if (!animation)
                unreadable.push_back(index);
            listing.Element(AnimationJson(index, cursors.AnimationAt(index), animation));
        } else {
            const auto cursor = cursors.Group(index);
            if (!cursor || cursor->group.refusedCount)
                unreadable.push_back(index);
            listing.Element(CursorGroupJson(index, cursor));
        }
    }
    return unreadable;
}

// An animation is shown by its first shown frame's group. A cursor group that is missing or has
// refused images gives no thumbnail.
std::optional<std::vector<uint8_t>> CursorThumbnail(const FileCursors& cursors, bool animations, int index, int size)
{
    if (animations) {
        const auto frame = cursors.FirstShownFrame(index);
        return frame ? GroupThumbnail(frame->group, size) : std::nullopt;
    }
    const auto cursor = cursors.Group(index);
    return cursor && !cursor->group.refusedCount ? GroupThumbnail(cursor->group, size) : std::nullopt;
}

} // namespace brisvane::cli
