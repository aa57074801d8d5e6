/*
 * Reads an icon file's bytes from disk and turns a stored icon into one picture. LoadIconFileBytes
 * reads a regular file to its end and checks the header's type word. DecodeIconFile checks that
 * word again, picks a directory entry through ChooseIconEntry, finds that entry's image block and
 * samples the bitmap at the entry's own width and height. Type 0 yields the drawn
 * DefaultApplicationIcon instead, and read failures during decoding surface as EInvalidGraphic.
 */
#include "IconFileReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChooseIconEntry.h"
#include "IconDirectory.h"
#include "DibLayout.h"
#include "Errors.h"
#include "ImageBlock.h"

namespace brisvane {
namespace {

// Owns one descriptor and closes it when the scope ends, so each throw in LoadIconFileBytes still
// releases it; copying is deleted so two owners never close the same descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads the type word at offset 2: 0 and 1 pass, and any other value throws.
void CheckType(ByteView bytes)
{
    const uint16_t type = bytes.U16(2);
    if (type != 0 && type != 1)
        throw EInvalidGraphic::Icon();
}

} // namespace

std::vector<uint8_t> LoadIconFileBytes(const std::string& path)
{
    // O_NONBLOCK: a FIFO or device must not hold the program; only regular files are read.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info;
    if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(path);

    // Starts at the size fstat reported. When filled reaches that size, the buffer grows so a
    // final read can return 0 and end the loop. For example, a 1000-byte file fills 1000 bytes,
    // grows to 5096, reads 0, and is trimmed back to 1000.
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 4096); // the file grew since fstat
        const ssize_t got = read(file.get(), bytes.data() + filled, bytes.size() - filled);
        // An interrupted read is retried rather than treated as an error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError();
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    // Six bytes cover the type word at 2 and the count at 4 that decoding reads.
    if (bytes.size() < 6)
        throw EReadError();
    CheckType(ByteView(bytes.data(), bytes.size()));
    return bytes;
}

DecodedIcon DecodeIconFile(ByteView stored)
{
    try {
        CheckType(stored);
        if (stored.U16(2) == 0)
            return {DefaultApplicationIcon(), 0, 0};

        const uint16_t count = stored.U16(4);
        if (count == 0)
            throw EInvalidGraphic::Icon(); // a directory cut short throws EReadError below
        // Entries are 16 bytes after a 6-byte header, so a choice of 2 gives offset 38; its first
        // two bytes are the width and the height.
        const uint64_t entry =
            6 + 16 * uint64_t{ChooseIconEntry(ReadIconEntrySizes(stored, 6, count, 16), IconReference{})};
        const int width = stored.U8(entry);
        const int height = stored.U8(entry + 1);
        if (width == 0 || height == 0)
            throw EInvalidGraphic::Icon();

        const ImageBlock block = IconFileEntryBlock(stored, entry);
        const auto layout = ReadDibLayout(block); // a PNG or any other non-bitmap fails here
        if (!layout)
            throw EInvalidGraphic::Icon();
        return {layout->Sample(block, width, height), width, height};
    } catch (const EReadError&) {
        throw EInvalidGraphic::Icon();
    }
}

IconImage DefaultApplicationIcon()
{
    IconImage image = IconImage::TrueColor(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // For example, (1, 10) is margin: black, with the mask bit set. (2, 10) is border:
            // black and opaque. (10, 5) is title bar: navy. (10, 15) is white.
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
