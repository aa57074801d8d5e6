/*
 * Reads icon directories in two ways. In an executable's group resources, entries name their
 * images by resource id; in an icon file, entries give each image's offset and size directly. Both
 * build IconGroup values from the same 8-byte entry heads, and both choose an image with
 * ChooseIconEntry over the sizes ReadIconEntrySizes gathers. ExecutableGroups leaves to a format
 * subclass where groups, names and images lie. It caches per file the image for each id (and id
 * and language) and the id chosen in each group resource, so groups sharing resources are worked
 * out once. IconFileIcons rereads the directory on every query.
 */
#include "IconDirectory.h"

#include <algorithm>

#include "images/DibLayout.h"

namespace brisvane {
namespace {

// The first 8 bytes of the entry at `entry`, or EReadError.
std::array<uint8_t, IconEntryHead::Size> EntryHead(ByteView directory, uint64_t entry)
{
    // Sub throws EReadError when the 8 bytes are not all inside the directory.
    const ByteView head = directory.Sub(entry, IconEntryHead::Size);
    std::array<uint8_t, IconEntryHead::Size> bytes{};
    std::copy_n(head.data(), bytes.size(), bytes.begin());
    return bytes;
}

// The id of the image the choice rule picks, when the group has at least one entry and all of
// them are present.
std::optional<uint16_t> ChosenIdOfGroup(ByteView group)
{
    const uint16_t count = group.U16(IconDirectoryHeader::Count);
    if (count == 0)
        return std::nullopt;
    const size_t chosen = ChooseIconEntry(
        ReadIconEntrySizes(group, IconDirectoryHeader::Size, count, GroupEntry::Size), IconReference{});
    return group.U16(IconDirectoryHeader::Size + chosen * GroupEntry::Size + GroupEntry::Id);
}

} // namespace

std::vector<IconEntrySize> ReadIconEntrySizes(ByteView directory, uint64_t first, uint32_t count,
                                              uint32_t entrySize)
{
    // Every entry is checked up front, so a short directory throws before any size is gathered.
    // The product is widened to 64 bits before multiplying.
    if (!directory.Has(first, uint64_t{count} * entrySize))
        throw EReadError();
    std::vector<IconEntrySize> sizes;
    sizes.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = first + uint64_t{i} * entrySize;
        sizes.push_back({directory.U8(at + IconEntryHead::Width), directory.U8(at + IconEntryHead::Height),
                         directory.U16(at + IconEntryHead::ColorCount)});
    }
    return sizes;
}

ImageBlock IconFileEntryBlock(const std::shared_ptr<const ByteSource>& file, ByteView directory, uint64_t entry)
{
    const uint32_t size = directory.U32(entry + IconFileEntry::BytesInRes);
    const uint32_t offset = directory.U32(entry + IconFileEntry::ImageOffset);
    // room is the number of bytes the file holds from offset on; it is 0 when offset is at or past
    // the end.
    const uint64_t room = offset < file->Size() ? file->Size() - offset : 0;
    // Only a stated size that leaves bytes to spare is checked against the bitmap header. A size
    // reaching the file's end keeps its stored value.
    if (size < room) {
        // A size short of the bitmap's colour rows is a plain fault of the file (a cursor stating
        // 8 bytes for 1096): its header says how far the bitmap goes, and where the file holds
        // all of it, so does the block. A size ending after the colour rows is a bitmap without
        // its mask, and a PNG keeps its size.
        const std::vector<uint8_t> header = file->Bytes(offset, static_cast<size_t>(std::min<uint64_t>(room, 40)));
        const auto layout = ReadDibHeader(ImageBlock::Whole(ByteView(header)));
        // A cursor stating 8 bytes whose header ends at 1096 is taken as 1096 bytes when room
        // holds all 1096. A stated size at or past maskOffset is kept.
        if (layout && size < layout->maskOffset && layout->End() <= room)
            return ImageBlock(file, offset, layout->End(), layout->End());
    }
    // The readable length is cut to room while the stated size is kept. A 500-byte entry with 300
    // bytes left in the file reads 300 bytes, and the rest reads as zeros.
    return ImageBlock(file, offset, std::min<uint64_t>(size, room), size);
}

// --- executables' groups ----------------------------------------------------------------------

std::optional<ImageBlock> ExecutableGroups::ImageWithId(uint16_t id) const
{
    // A remembered nothing is also a hit, so a missing id is looked for only once.
    const auto known = images_.find(id);
    if (known != images_.end())
        return known->second;
    auto block = ImageOf(id);
    images_.emplace(id, block);
    return block;
}

std::optional<ImageBlock> ExecutableGroups::ImageWithId(uint16_t id, std::optional<uint16_t> language) const
{
    // No language means the first stored language, which is what the id-only cache holds.
    if (!language)
        return ImageWithId(id);
    const auto key = std::make_pair(id, *language);
    const auto known = imagesIn_.find(key);
    if (known != imagesIn_.end())
        return known->second;
    auto block = ImageIn(id, *language);
    imagesIn_.emplace(key, block);
    return block;
}

std::optional<ImageBlock> ExecutableGroups::ChosenBlock(int index) const
{
    // A group the format gives no data has no block.
    const auto stored = StoredGroupAt(index);
    return stored ? ChosenBlockOf(*stored, std::nullopt) : std::nullopt;
}

std::optional<ImageBlock> ExecutableGroups::ChosenBlockIn(int index, uint16_t language) const
{
    const auto stored = StoredGroupIn(index, language);
    return stored ? ChosenBlockOf(*stored, language) : std::nullopt;
}

std::optional<ImageBlock> ExecutableGroups::ChosenBlockOf(const StoredGroup& stored,
                                                          std::optional<uint16_t> language) const
{
    if (stored.data.length < IconDirectoryHeader::Size)
        return std::nullopt;
    // The cache is keyed by span rather than index, since many groups may name one group resource.
    const auto key = std::make_pair(stored.data.offset, stored.data.length);
    auto known = chosenIds_.find(key);
    if (known == chosenIds_.end()) {
        // The header and all of its entries, no more; a read cut short is not remembered.
        const uint64_t needed = IconDirectoryHeader::Size +
                                uint64_t{file_->U16(stored.data.offset + IconDirectoryHeader::Count)} * GroupEntry::Size;
        // The copy is cut to the resource's length. A resource shorter than its entries therefore
        // makes ChosenIdOfGroup throw, which is caught below; a file too short for the copy makes
        // Bytes throw before anything is cached.
        const std::vector<uint8_t> bytes =
            file_->Bytes(stored.data.offset, static_cast<size_t>(std::min(stored.data.length, needed)));
        std::optional<uint16_t> id;
        try {
            id = ChosenIdOfGroup(ByteView(bytes));
        } catch (const EReadError&) {
            // entries missing from the group resource itself: that stays so
        }
        // A group without a complete set of entries is remembered as having no choice.
        known = chosenIds_.emplace(key, id).first;
    }
    if (!known->second)
        return std::nullopt;
    // The chosen id is shared by all languages, but its image is looked up per language.
    return ImageWithId(*known->second, language);
}

std::optional<IconGroup> ExecutableGroups::Group(int index) const
{
    const auto stored = StoredGroupAt(index);
    return stored ? GroupOf(*stored, std::nullopt) : std::nullopt;
}

std::optional<IconGroup> ExecutableGroups::GroupIn(int index, uint16_t language) const
{
    const auto stored = StoredGroupIn(index, language);
    return stored ? GroupOf(*stored, language) : std::nullopt;
}

std::vector<uint16_t> ExecutableGroups::Languages(int index) const
{
    const auto stored = StoredGroupAt(index);
    // The single entry is the first stored language unless a format overrides this. A group
    // without data has no languages, where the base container gives {0}.
    return stored ? std::vector<uint16_t>{stored->language} : std::vector<uint16_t>{};
}

ResourceName ExecutableGroups::NameAt(int index) const
{
    const auto key = NameKeyAt(index);
    // A key that cannot be read and a name outside the file both end as a name marked unreadable.
    auto name = key ? NameOf(*key) : std::nullopt;
    if (name)
        return *name;
    ResourceName unreadable;
    unreadable.unreadable = true;
    return unreadable;
}

std::optional<IconGroup> ExecutableGroups::GroupOf(const StoredGroup& stored, std::optional<uint16_t> language) const
{
    if (stored.data.length < IconDirectoryHeader::Size)
        return std::nullopt;
    const uint16_t count = file_->U16(stored.data.offset + IconDirectoryHeader::Count);
    const uint64_t needed = IconDirectoryHeader::Size + uint64_t{count} * GroupEntry::Size;
    // A count of 2 needs the header plus 28 bytes inside the resource. Fewer bytes, or a count of
    // 0, gives no group.
    if (count == 0 || stored.data.length < needed)
        return std::nullopt;

    IconGroup result;
    // A name that cannot be read leaves the group as it is: it is listed and saved all the same.
    if (auto name = NameOf(stored.nameKey))
        result.name = std::move(*name);
    else
        result.name.unreadable = true;
    result.language = stored.language;
    // The refusal comes after the name and language, so a refused group still carries both.
    if (count > MaxGroupEntries) {
        result.refusedCount = count; // its entries are not read
        return result;
    }
    const std::vector<uint8_t> bytes = file_->Bytes(stored.data.offset, static_cast<size_t>(needed));
    const ByteView group(bytes);
    result.images.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = IconDirectoryHeader::Size + uint64_t{i} * GroupEntry::Size;
        GroupImage image;
        image.entry = EntryHead(group, entry);
        image.id = group.U16(entry + GroupEntry::Id);
        // Each image goes through the cache, so entries repeating an id cost one lookup.
        image.block = ImageWithId(image.id, language);
        result.images.push_back(std::move(image));
    }
    return result;
}

// --- icon files -------------------------------------------------------------------------------

bool DirectoryHoldsUp(const ByteSource& file)
{
    constexpr uint64_t firstEntry = IconDirectoryHeader::Size;
    uint8_t head[firstEntry + IconFileEntry::Size];
    // Has is checked first, so a short file returns false instead of throwing.
    if (!file.Has(0, sizeof head) || !file.Read(0, sizeof head, head))
        return false;
    const ByteView view(head, sizeof head);
    // All three tests must pass. A first image offset equal to the file size fails, as that image
    // would start at the end.
    return view.U16(IconDirectoryHeader::Reserved) == 0 && view.U16(IconDirectoryHeader::Count) >= 1 &&
           view.U32(firstEntry + IconFileEntry::ImageOffset) < file.Size();
}

std::unique_ptr<IconFileIcons> IconFileIcons::Read(std::shared_ptr<const ByteSource> file)
{
    // Reading these words throws EReadError for a file too short to hold them, and Read passes
    // that on.
    if (file->U16(IconDirectoryHeader::Type) != IconDirectoryHeader::IconType ||
        file->U16(IconDirectoryHeader::Count) < 1)
        return nullptr;
    return std::unique_ptr<IconFileIcons>(new IconFileIcons(std::move(file)));
}

namespace {

// The count the directory was read by, not read again: the file may have changed since.
uint32_t EntriesIn(const std::vector<uint8_t>& directory)
{
    // The header plus 48 bytes of entries gives 3 entries.
    return static_cast<uint32_t>((directory.size() - IconDirectoryHeader::Size) / IconFileEntry::Size);
}

} // namespace

std::vector<uint8_t> IconFileIcons::Directory() const
{
    const uint16_t count = file_->U16(IconDirectoryHeader::Count);
    // Bytes throws when the file no longer holds every entry the count word declares.
    return file_->Bytes(0, IconDirectoryHeader::Size + size_t{count} * IconFileEntry::Size);
}

std::optional<ImageBlock> IconFileIcons::ChosenBlock(int) const
{
    const std::vector<uint8_t> directory = Directory();
    const ByteView view(directory);
    // Counting from the copy keeps the loop within the bytes actually read, even if the count word
    // changed between reads.
    const uint32_t count = EntriesIn(directory);
    const size_t chosen = ChooseIconEntry(
        ReadIconEntrySizes(view, IconDirectoryHeader::Size, count, IconFileEntry::Size), IconReference{});
    // The chosen index is turned into that entry's offset in the directory copy.
    return IconFileEntryBlock(file_, view, IconDirectoryHeader::Size + chosen * IconFileEntry::Size);
}

std::optional<IconGroup> IconFileIcons::Group(int) const
{
    const uint16_t declared = file_->U16(IconDirectoryHeader::Count);
    if (declared > MaxGroupEntries) {
        // The entries are not copied, but the file must still hold them, so the outcome matches
        // reading the whole directory.
        if (!file_->Has(0, IconDirectoryHeader::Size + uint64_t{declared} * IconFileEntry::Size))
            throw EReadError(); // as reading the whole directory would
        IconGroup refused;
        refused.name.id = 1;
        refused.refusedCount = declared;
        return refused;
    }
    const std::vector<uint8_t> directory = Directory();
    const ByteView view(directory);
    const uint32_t count = EntriesIn(directory);
    IconGroup result;
    result.name.id = 1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = IconDirectoryHeader::Size + uint64_t{i} * IconFileEntry::Size;
        GroupImage image;
        image.entry = EntryHead(view, entry);
        // Icon files have no resource ids, so entries are numbered from 1 by position.
        image.id = static_cast<uint16_t>(i + 1);
        image.block = IconFileEntryBlock(file_, view, entry);
        result.images.push_back(std::move(image));
    }
    return result;
}

} // namespace brisvane
