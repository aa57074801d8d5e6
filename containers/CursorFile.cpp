/*
 * Reads a cursor file's directory into the icon group shape, keeping each entry's stored bytes and
 * pairing it with the hotspot those bytes hold. ReadIconOrCursorFile sends a type-1 file through
 * the icon file reader instead, which gives it no hotspots.
 */
#include "CursorFile.h"

#include <algorithm>

#include "IconDirectory.h"

namespace brisvane {

std::optional<CursorGroup> ReadCursorFile(const std::shared_ptr<const ByteSource>& file)
{
    if (file->U16(IconDirectoryHeader::Type) != CursorFileType)
        return std::nullopt;
    const uint16_t count = file->U16(IconDirectoryHeader::Count);
    if (count == 0)
        return std::nullopt;
    // The whole directory is checked before anything else, so a group refused for 300 entries
    // still needs the header plus 300 entries present in the file, or it throws.
    const uint64_t directorySize = IconDirectoryHeader::Size + uint64_t{count} * IconFileEntry::Size;
    if (!file->Has(0, directorySize))
        throw EReadError();
    CursorGroup cursor;
    cursor.group.name.id = 1;
    if (count > MaxGroupEntries) {
        cursor.group.refusedCount = count; // its entries are not read
        return cursor;
    }
    const std::vector<uint8_t> directory = file->Bytes(0, static_cast<size_t>(directorySize));
    const ByteView view(directory);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = IconDirectoryHeader::Size + uint64_t{i} * IconFileEntry::Size;
        GroupImage image;
        std::copy_n(directory.begin() + static_cast<std::ptrdiff_t>(entry), image.entry.size(), image.entry.begin());
        // Ids count from 1 in entry order, matching an icon file's numbering.
        image.id = static_cast<uint16_t>(i + 1);
        image.block = IconFileEntryBlock(file, view, entry);
        cursor.group.images.push_back(std::move(image));
        // One hotspot is pushed per image, so hotspots stays parallel to group.images.
        cursor.hotspots.push_back({view.U16(entry + CursorFileEntry::HotspotX), view.U16(entry + CursorFileEntry::HotspotY)});
    }
    return cursor;
}

std::optional<CursorGroup> ReadIconOrCursorFile(const std::shared_ptr<const ByteSource>& file)
{
    if (file->U16(IconDirectoryHeader::Type) == CursorFileType)
        return ReadCursorFile(file);
    const auto icon = IconFileIcons::Read(file);
    if (!icon)
        return std::nullopt;
    // An icon file has a single group, at index 0.
    auto group = icon->Group(0);
    if (!group)
        return std::nullopt;
    return CursorGroup{std::move(*group), {}};
}

} // namespace brisvane
