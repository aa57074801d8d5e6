#pragma once
// The rule that picks one image of an icon against a reference size and the display's colours.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brisvane {

// What the choice reads of a directory entry: the width and height bytes (0 counts as 0) and the
// 16-bit colour word of the colour-count byte and the byte after it.
struct IconEntrySize {
    uint8_t width = 0;
    uint8_t height = 0;
    uint16_t colorWord = 0;
};

constexpr int32_t UnlimitedColors = 2147483647;

struct IconReference {
    int width = 32;
    int height = 32;
    int32_t displayColors = UnlimitedColors;
};

bool CloserSize(const IconEntrySize& old, const IconEntrySize& candidate, const IconReference& reference);

// Index of the chosen entry; entries must not be empty.
size_t ChooseIconEntry(const std::vector<IconEntrySize>& entries, const IconReference& reference);

} // namespace brisvane
