/*
 * Reads an icon file in two steps. LoadIconFile opens the file, checks the header's type field,
 * and keeps the header plus whatever directory entries the file can hold, together with the open
 * file. DecodeIconFile checks the type again and picks one entry through ChooseIconEntry. It then
 * reads and samples only that entry's image block, or returns the built-in picture from
 * DefaultApplicationIcon for type 0. Reads cut short while decoding become EInvalidGraphic, and
 * the in-memory overload wraps its bytes as a byte source and takes the same path.
 */
#include "IconFileReader.h"

#include <algorithm>
#include <cerrno>

#include "ChooseIconEntry.h"
#include "IconDirectory.h"
#include "images/DibLayout.h"
#include "images/ImageBlock.h"
#include "support/Errors.h"
#include "support/PositionalFile.h"

namespace brisvane {
namespace {

// Type 0 is accepted alongside the icon type because DecodeIconFile answers it with the default
// application icon; any other value is rejected.
void CheckType(ByteView bytes)
{
    const uint16_t type = bytes.U16(IconDirectoryHeader::Type);
    if (type != 0 && type != IconDirectoryHeader::IconType)
        throw EInvalidGraphic::Icon();
}

} // namespace

LoadedIconFile LoadIconFile(const FileLocation& location)
{
    auto file = PositionalFile::Open(location);
    if (!file)
        throw EFOpenError(location.path, errno);
    // Checked first so the header reads below stay within the bytes taken; a shorter file is a
    // read error, not an invalid icon.
    if (file->Size() < IconDirectoryHeader::Size)
        throw EReadError();
    LoadedIconFile loaded;
    loaded.directory = file->Bytes(0, IconDirectoryHeader::Size);
    const ByteView header(loaded.directory);
    CheckType(header);
    // As many entries as the file holds; decoding finds out whether they are all there.
    const uint64_t entries = std::min<uint64_t>(IconFileEntry::Size * uint64_t{header.U16(IconDirectoryHeader::Count)},
                                                file->Size() - IconDirectoryHeader::Size);
    // With a 6-byte header and 16-byte entries, a header declaring 3 entries in a 40-byte file
    // gives min(48, 34) = 34 bytes: two whole entries and part of a third.
    const std::vector<uint8_t> rest = file->Bytes(IconDirectoryHeader::Size, static_cast<size_t>(entries));
    loaded.directory.insert(loaded.directory.end(), rest.begin(), rest.end());
    // The open file moves into the result so decoding can later read the chosen block from it.
    loaded.file = std::move(file);
    return loaded;
}

DecodedIcon DecodeIconFile(const LoadedIconFile& icon)
{
    const ByteView directory(icon.directory);
    try {
        CheckType(directory);
        // Type 0 returns here, before the entry count is looked at.
        if (directory.U16(IconDirectoryHeader::Type) == 0)
            return {DefaultApplicationIcon(), 0, 0};

        const uint16_t count = directory.U16(IconDirectoryHeader::Count);
        if (count == 0)
            throw EInvalidGraphic::Icon(); // a directory cut short throws EReadError below
        // The chosen entry's offset in the directory: the header plus its index times the entry
        // size, so index 2 gives 6 + 2 * 16 = 38.
        const uint64_t entry = IconDirectoryHeader::Size +
                               IconFileEntry::Size * uint64_t{ChooseIconEntry(
                                   ReadIconEntrySizes(directory, IconDirectoryHeader::Size, count, IconFileEntry::Size),
                                   IconReference{})};
        const int width = directory.U8(entry + IconEntryHead::Width);
        const int height = directory.U8(entry + IconEntryHead::Height);
        // A zero in either byte is rejected, so Sample is never asked for an empty picture.
        if (width == 0 || height == 0)
            throw EInvalidGraphic::Icon();

        const ImageBlock block = IconFileEntryBlock(icon.file, directory, entry);
        const auto layout = ReadDibLayout(block); // a PNG or any other non-bitmap fails here
        if (!layout)
            throw EInvalidGraphic::Icon();
        return {layout->Sample(block, width, height), width, height};
    } catch (const EReadError&) {
        throw EInvalidGraphic::Icon();
    }
}

DecodedIcon DecodeIconFile(ByteView stored)
{
    LoadedIconFile icon;
    icon.file = std::make_shared<MemoryByteSource>(stored);
    // The directory copy stops at the header plus 65535 entries, the most a 16-bit count can name,
    // so a large stored file is not copied whole; image bytes are read through the byte source
    // instead.
    icon.directory.assign(stored.data(), stored.data() + std::min<size_t>(stored.size(), IconDirectoryHeader::Size + IconFileEntry::Size * 65535));
    return DecodeIconFile(icon);
}

IconImage DefaultApplicationIcon()
{
    // One pass sets each pixel. Rows and columns 0–1 and 30–31 are black and masked, the outline
    // at 2 and 29 is black, rows 3–7 inside it are navy, and the rest is white. For example, (10,
    // 5) is navy and (1, 10) is a masked margin pixel.
    IconImage image = IconImage::TrueColor(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool margin = x < 2 || y < 2 || x > 29 || y > 29;
            const bool border = x == 2 || y == 2 || x == 29 || y == 29;
            const bool titleBar = y >= 3 && y <= 7;
            Rgb color{255, 255, 255};
            if (margin || border)
                color = Rgb{0, 0, 0};
            else if (titleBar)
                color = Rgb{0, 0, 128};
            image.SetPixel(x, y, color);
            image.SetMaskBit(x, y, margin);
        }
    return image;
}

} // namespace brisvane
