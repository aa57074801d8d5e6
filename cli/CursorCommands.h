#pragma once
// extract, list and thumbnail of a file's pointers: --cursors, --animated, and cursor or animated
// cursor files given as input, which hold no icon groups.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommandInputs.h"
#include "CommandLine.h"
#include "JsonListing.h"
#include "Report.h"
#include "jobs/CursorExport.h"
#include "jobs/FileCursors.h"

namespace brisvane::cli {

// The input's pointers when the command is to take them: with --cursors or --animated, any
// executable, cursor or animated cursor file; without, a cursor or animated cursor file alone
// (so an icon file or executable goes the icons' way). Sets `animations` to what is taken.
// Nothing otherwise; with --cursors or --animated `refused` is then set after saying why.
std::unique_ptr<FileCursors> CursorInput(const CommandLine& line, IconSource& source, const CommandInput& input,
                                         bool& animations, std::optional<int>& refused);

// "FILE: cursor file: READBY" (or "animated cursor file"), for a command that does not take such
// a file as it is: what the file is and which option reads it.
void ReportCursorFile(const CommandInput& input, bool animations, const std::string& readBy);

// The chosen indexes, as SelectGroups chooses icon groups; nothing after saying why.
std::optional<std::vector<int>> SelectCursors(const FileCursors& cursors, bool animations, const CommandInput& input,
                                              const CommandLine& line);

// Exports the `indexes` of `cursors` as ExportCursors does, each save recorded in `outputs`, each
// failure and group left unwritten counted and reported as IconSaves reports an icon's.
IconSaveTally SaveCursors(const FileCursors& cursors, bool animations, const std::vector<int>& indexes,
                          const std::string& folder, const std::string& baseName, const ExportOptions& options,
                          const std::string& file, RunOutputs& outputs, SaveCounts& counts,
                          const std::function<void()>& beforeMessage);

// extract of one input's cursors or animations into `folder`, with its summary line; each save is
// recorded in `outputs` (shared by the files of one run), each failure counted in `counts`.
int ExtractCursors(const CommandLine& line, const FileCursors& cursors, bool animations, const CommandInput& input,
                   const std::string& folder, const std::string& baseName, RunOutputs& outputs, SaveCounts& counts);
// extract -o -: the first chosen one's file on standard output.
int ExtractCursorToStandardOutput(const CommandLine& line, const FileCursors& cursors, bool animations,
                                  const CommandInput& input);

// list --json: the chosen groups or animations into the JSON listing. Gives the indexes of those
// that could not be read (their JSON says so with nulls: a cursor group with no readable image,
// an animation that is no animated cursor), for the exit status.
std::vector<int> ListCursorsJson(const FileCursors& cursors, bool animations, const std::vector<int>& indexes,
                                 JsonListing& listing);

// A cursor file's thumbnail, or an animated cursor file's first shown frame's; nothing when the
// image does not decode.
std::optional<std::vector<uint8_t>> CursorThumbnail(const FileCursors& cursors, bool animations, int index, int size);

} // namespace brisvane::cli
