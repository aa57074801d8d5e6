#pragma once
// The cursor exports: each cursor group as a cursor file of its images as stored or as one PNG,
// each animated cursor or icon as the animated cursor file it is stored as or as a PNG of the
// frame it shows first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FileCursors.h"
#include "GroupExport.h"

namespace brisvane {

// A cursor file: the icon file AssembleIconFile makes of the group, of type 2, each entry's
// planes and bit-count words holding its image's hotspot and its size that of the image alone
// (an executable stores the hotspot in front of the image; the file keeps it in the entry).
// Nothing when no image is left.
std::optional<std::vector<uint8_t>> AssembleCursorFile(const CursorGroup& cursor);

// BASE$i.cur, BASE$i.ani or BASE$i.png.
std::string CursorExportFileName(const std::string& folder, const std::string& base, int index, bool animation,
                                 ExportKind kind);

// The file written for one cursor group or animation, or nothing when there is nothing to write.
std::optional<std::vector<uint8_t>> ExportCursor(const CursorGroup& cursor, const ExportOptions& options);
// An animation as stored, or its frame shown first as PNG, read alone.
std::optional<std::vector<uint8_t>> ExportAnimation(const FileCursors& cursors, int index, const ExportOptions& options);

// Exports the chosen groups (or animations) of `cursors` into `outputFolder`, each under its own
// index, with the hooks and the bound on bytes written of ExportChosenGroups; with allImages, every
// image of each cursor group as EveryImageWriter writes an icon group's.
IconSaveTally ExportCursors(const FileCursors& cursors, bool animations, const std::vector<int>& indexes,
                            const std::string& outputFolder, const std::string& baseName,
                            const ExportOptions& options, const ExportHooks& hooks);

} // namespace brisvane
