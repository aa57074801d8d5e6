#pragma once
// Memoises an exact nearest-colour search. Icons repeat few colours, so a small direct-mapped
// table answers almost every pixel without searching the palette again.
#include <array>
#include <cstdint>

#include "IconImage.h"

namespace brisvane {

template <uint8_t (*Nearest)(Rgb)>
class ColorCache {
public:
    uint8_t IndexOf(Rgb color)
    {
        const uint32_t key = static_cast<uint32_t>(color.red) << 16 | color.green << 8 | color.blue;
        Slot& slot = slots_[(key ^ key >> 9 ^ key >> 17) & (slots_.size() - 1)];
        if (slot.key != key) {
            slot.key = key;
            slot.index = Nearest(color);
        }
        return slot.index;
    }

private:
    struct Slot {
        uint32_t key = 0xFFFFFFFF; // no colour has this key
        uint8_t index = 0;
    };
    std::array<Slot, 256> slots_{};
};

} // namespace brisvane
