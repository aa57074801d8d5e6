#pragma once
// Icon and cursor files of many images, put together from pictures and from image blocks taken
// as stored: the directory with one 16-byte entry an image, then the blocks, the PNG ones first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "IconDirectoryLayout.h"
#include "RgbaImage.h"

namespace brisvane {

// The two kinds of file, as their idType states them.
enum class DirectoryFileType : uint16_t { Icon = IconDirectoryHeader::IconType, Cursor = IconDirectoryHeader::CursorType };
// More than any icon needs; the count word could state more, but readers stop well below that.
constexpr size_t MaxIconFileImages = 256;
// Icon entries state sides in one byte, 256 as 0: nothing larger fits.
constexpr int MaxIconSide = 256;
// What file(1) asks of the first entry's offset, and the most padding that gets there.
constexpr size_t FirstOffsetBits = 6;
constexpr size_t FirstOffsetPadding = 6;

struct IconFileImage {
    // The entry's first 8 bytes: width, height, colour count, reserved, then planes and bit count
    // (an icon) or the hotspot's x and y (a cursor).
    std::array<uint8_t, 8> entry{};
    std::vector<uint8_t> block; // the image as stored
};

// The first 8 bytes of an entry for a picture of this size (256 stated as 0), no colour count,
// and the two words that follow: planes 1 and 32 bits for an icon, the hotspot for a cursor.
std::array<uint8_t, 8> PictureEntry(int width, int height, uint16_t word1, uint16_t word2);

// A 32-bit BI_RGB bitmap block: the 40-byte header (its height doubled for the AND mask), the
// colour rows bottom up in BGRA, then the AND mask bottom up, a bit set where alpha is 0, each mask
// row padded to 32 bits. Readers of 32-bit icons take the alpha; older ones the mask.
std::vector<uint8_t> EncodeBitmapBlock(const RgbaImage& image);

// A file of one directory laid out in memory: the header of `type` and `count` entries, then the
// blocks the entries point at, in the order they are added. Pack writes its pictures through it,
// the exports their groups' blocks as stored (an entry may point at a block written for another).
class IconDirectoryFile {
public:
    // `total`: the size the file will have, reserved at once.
    IconDirectoryFile(DirectoryFileType type, size_t count, uint64_t total);
    // Appends a block after everything so far: its offset from the start of the file.
    uint32_t AddBlock(const std::vector<uint8_t>& block);
    // Zero bytes (FirstOffsetPadding at most) up to the next offset whose FirstOffsetBits are
    // set: file(1) takes a file for an icon only when its first entry's offset has them, as
    // 6 + 16 n, the start of the data, has.
    void PadToFirstOffset();
    // Entry `index`: its first 8 bytes, then the size and offset of the block it names.
    void SetEntry(size_t index, const std::array<uint8_t, 8>& head, uint32_t size, uint32_t offset);
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// The whole file: header of `type`, the entries (each block's size and offset filled in), the
// blocks: the PNG ones, then the others, each in entry order; when the first entry's block is
// not a PNG but follows some, padding before it (PadToFirstOffset). At most MaxIconFileImages images, at least one.
std::vector<uint8_t> AssembleIconDirectoryFile(DirectoryFileType type, const std::vector<IconFileImage>& images);

} // namespace brisvane
