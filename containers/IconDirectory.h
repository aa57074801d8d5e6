#pragma once
// What icon directories share, in icon files and in executables' groups: the entries' sizes for
// the choice rule, and an icon file entry's image block.
#include <cstdint>
#include <memory>
#include <vector>

#include "ChooseIconEntry.h"
#include "images/ImageBlock.h"
#include "support/ByteSource.h"
#include "support/ByteView.h"

namespace brisvane {

// Width byte, height byte and colour word of `count` entries of `entrySize` bytes from `first`.
// Throws EReadError when they are not all there.
std::vector<IconEntrySize> ReadIconEntrySizes(ByteView directory, uint64_t first, uint32_t count,
                                              uint32_t entrySize);

// The block an icon file's 16-byte entry at `entry` of `directory` names in `file`: its size and
// offset as stored; a block running past the end of the file reads zeros there.
ImageBlock IconFileEntryBlock(const std::shared_ptr<const ByteSource>& file, ByteView directory, uint64_t entry);

} // namespace brisvane
