#include "IconFileReader.h"

#include <algorithm>

#include "ChooseIconEntry.h"
#include "IconDirectory.h"
#include "images/DibLayout.h"
#include "images/ImageBlock.h"
#include "support/Errors.h"
#include "support/PositionalFile.h"

namespace brisvane {
namespace {

void CheckType(ByteView bytes)
{
    const uint16_t type = bytes.U16(2);
    if (type != 0 && type != 1)
        throw EInvalidGraphic::Icon();
}

} // namespace

LoadedIconFile LoadIconFile(const FileLocation& location)
{
    auto file = PositionalFile::Open(location);
    if (!file)
        throw EFOpenError(location.path);
    if (file->Size() < 6)
        throw EReadError();
    LoadedIconFile loaded;
    loaded.directory = file->Bytes(0, 6);
    CheckType(ByteView(loaded.directory.data(), 6));
    // As many entries as the file holds; decoding finds out whether they are all there.
    const uint64_t entries = std::min<uint64_t>(16 * uint64_t{ByteView(loaded.directory.data(), 6).U16(4)},
                                                file->Size() - 6);
    const std::vector<uint8_t> rest = file->Bytes(6, static_cast<size_t>(entries));
    loaded.directory.insert(loaded.directory.end(), rest.begin(), rest.end());
    loaded.file = std::move(file);
    return loaded;
}

DecodedIcon DecodeIconFile(const LoadedIconFile& icon)
{
    const ByteView directory(icon.directory.data(), icon.directory.size());
    try {
        CheckType(directory);
        if (directory.U16(2) == 0)
            return {DefaultApplicationIcon(), 0, 0};

        const uint16_t count = directory.U16(4);
        if (count == 0)
            throw EInvalidGraphic::Icon(); // a directory cut short throws EReadError below
        const uint64_t entry =
            6 + 16 * uint64_t{ChooseIconEntry(ReadIconEntrySizes(directory, 6, count, 16), IconReference{})};
        const int width = directory.U8(entry);
        const int height = directory.U8(entry + 1);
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
    icon.directory.assign(stored.data(), stored.data() + std::min<size_t>(stored.size(), 6 + 16 * 65535));
    return DecodeIconFile(icon);
}

IconImage DefaultApplicationIcon()
{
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
