/*
 * Turns a file's cursor groups and animations into exported files and writes them.
 * AssembleCursorFile rebuilds an icon-file directory that carries the hotspots, for the
 * stored-as-is export. Other export kinds go through ExportGroup. ExportCursors walks the chosen
 * indexes and reports each skipped index through the hooks. It stops writing once the running byte
 * total would pass a budget scaled from the source file's size. With allImages on cursor groups,
 * the work goes to EveryImageWriter instead.
 */
#include "CursorExport.h"

#include <array>
#include <exception>

#include "EveryImageExport.h"
#include "containers/IconGroupFile.h"
#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane {

std::optional<std::vector<uint8_t>> AssembleCursorFile(const CursorGroup& cursor)
{
    // The images the file keeps, each entry's planes and bit-count words holding its hotspot.
    IconGroup kept = cursor.group;
    // The copy keeps the group's other fields, but its image list is rebuilt from only the images
    // that have stored bytes, so an empty block drops its entry instead of leaving a directory
    // entry with no image behind it.
    kept.images.clear();
    for (size_t i = 0; i < cursor.group.images.size(); ++i) {
        const GroupImage& image = cursor.group.images[i];
        if (!image.block || image.block->StoredSize() == 0)
            continue;
        kept.images.push_back(image);
        std::array<uint8_t, 8>& head = kept.images.back().entry;
        // The size the image has, not the one its group entry states: Wine's resource compiler
        // stores a cursor's height once where Windows' stores it doubled, so halving it is half
        // the time wrong, and readers (gdk-pixbuf) refuse an entry that disagrees with its image.
        if (const auto info = DescribeImage(cursor.group, image)) {
            // When DescribeImage gives nothing, the entry keeps the width and height bytes it was
            // stored with.
            head[0] = static_cast<uint8_t>(info->width);  // 256 as 0
            head[1] = static_cast<uint8_t>(info->height);
        }
        // `i` counts the group's images, skipped ones included, so each hotspot stays paired with
        // its own image; a group with fewer hotspots than images gives the rest a default Hotspot.
        const Hotspot hotspot = i < cursor.hotspots.size() ? cursor.hotspots[i] : Hotspot{};
        // Writes the 16-bit value low byte first into the two entry bytes at `at`.
        const auto put = [&head](uint64_t at, uint16_t value) {
            head[at] = static_cast<uint8_t>(value);
            head[at + 1] = static_cast<uint8_t>(value >> 8);
        };
        put(CursorFileEntry::HotspotX, hotspot.x);
        put(CursorFileEntry::HotspotY, hotspot.y);
    }
    return AssembleIconFile(kept, DirectoryFileType::Cursor);
}

std::string CursorExportFileName(const std::string& folder, const std::string& base, int index, bool animation,
                                 ExportKind kind)
{
    std::string name = IconFileName(folder, base, index);
    // The last three characters of the icon file name are swapped for the extension; the PNG kind
    // wins over animation, so an animation exported as PNG still ends in "png".
    name.replace(name.size() - 3, 3, kind == ExportKind::Png ? "png" : animation ? "ani" : "cur");
    return name;
}

std::optional<std::vector<uint8_t>> ExportCursor(const CursorGroup& cursor, const ExportOptions& options)
{
    if (options.kind == ExportKind::Original)
        return AssembleCursorFile(cursor);
    // Only the stored-as-is kind uses the hotspots; other kinds export the group as an icon group
    // would be.
    return ExportGroup(cursor.group, options);
}

std::optional<std::vector<uint8_t>> ExportAnimation(const FileCursors& cursors, int index, const ExportOptions& options)
{
    // The animation's stored bytes are handed back whole, not rebuilt from its frames.
    if (options.kind == ExportKind::Original)
        return cursors.Bytes(cursors.AnimationAt(index).data);
    const auto frame = cursors.FirstShownFrame(index);
    // An animation with no frame to show gives nothing, which the caller reports as nothing to
    // write.
    return frame ? ExportGroup(frame->group, options) : std::nullopt;
}

namespace {

// Every image of each chosen cursor group, named and bounded as an icon group's.
IconSaveTally ExportEveryCursorImage(const FileCursors& cursors, const std::vector<int>& indexes,
                                     const std::string& outputFolder, const std::string& baseName,
                                     const ExportHooks& hooks)
{
    EveryImageWriter writer(cursors.FileSize(), outputFolder, baseName, hooks, cursors.Identity());
    // Ended() stops the loop early; a group that cannot be found or read is reported, and the next
    // index is tried.
    for (size_t next = 0; next < indexes.size() && !writer.Ended(); ++next) {
        const int index = indexes[next];
        try {
            if (const auto cursor = cursors.Group(index))
                writer.Group(cursor->group, index);
            else
                writer.Missing(index);
        } catch (const std::exception& failure) {
            writer.Unreadable(index, FailureReport(failure));
        }
    }
    return writer.Finish();
}

} // namespace

IconSaveTally ExportCursors(const FileCursors& cursors, bool animations, const std::vector<int>& indexes,
                            const std::string& outputFolder, const std::string& baseName,
                            const ExportOptions& options, const ExportHooks& hooks)
{
    // Every-image export applies to cursor groups only; with animations the option is ignored and
    // each animation becomes one file.
    if (options.allImages && !animations)
        return ExportEveryCursorImage(cursors, indexes, outputFolder, baseName, hooks);
    IconSaveTally tally;
    const uint64_t budget = ExportSizeFactor * cursors.FileSize() + ExportSizeAllowance;
    uint64_t spent = 0;
    for (const int index : indexes) {
        const std::string path = CursorExportFileName(outputFolder, baseName, index, animations, options.kind);
        // Set before anything is known to be written, so it names the last index tried, even one
        // skipped below.
        tally.lastOutputFileName = path;
        std::optional<std::vector<uint8_t>> bytes;
        try {
            if (animations) {
                if (!cursors.IsAnimation(index)) {
                    if (hooks.unreadable)
                        hooks.unreadable(index, "not an animated cursor");
                    continue;
                }
                bytes = ExportAnimation(cursors, index, options);
            } else {
                const auto cursor = cursors.Group(index);
                // A group with any refused image is reported and skipped whole, not exported
                // without those images.
                if (cursor && cursor->group.refusedCount) {
                    if (hooks.refused)
                        hooks.refused(index, GroupRefusal(cursor->group));
                    continue;
                }
                if (cursor)
                    bytes = ExportCursor(*cursor, options);
            }
        } catch (const std::exception& failure) {
            if (hooks.unreadable)
                hooks.unreadable(index, FailureReport(failure));
            continue;
        }
        // Reached when the group is missing or an export gave nothing.
        if (!bytes) {
            if (hooks.nothingToWrite)
                hooks.nothingToWrite(index);
            continue;
        }
        // With a budget of 1000 and 900 spent, a 200-byte file gives 1100, so it is refused and no
        // later index is tried, however small.
        if (spent + bytes->size() > budget) {
            if (hooks.refused)
                hooks.refused(index, "not written, nor any cursor after it: the exports of one file stop at 16 "
                                     "times its size plus 1 MiB");
            break;
        }
        // `spent` goes along with the tally; the budget check above reads it for the next index.
        SaveExportFile(path, *bytes, spent, tally, hooks, cursors.Identity());
    }
    return tally;
}

} // namespace brisvane
