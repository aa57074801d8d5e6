/*
 * Builds the 256-entry table once at start-up: ten set entries at each end and zeroed entries
 * between them. A colour is mapped to an index by searching only the 20 set entries with
 * NearestEntry, then turning the position found back into a table index.
 */
#include "BitmapColorTable.h"

#include "images/NearestColor.h"

namespace brisvane {
namespace {

std::array<Rgb, 256> MakeTable()
{
    std::array<Rgb, 256> table{}; // 10 to 245 stay black
    const Rgb low[10] = {{0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
                         {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
                         {0x59, 0x97, 0x64}, {0xA2, 0xC8, 0xA9}};
    const Rgb high[10] = {{0xD0, 0xE3, 0xD3}, {0xA0, 0xA0, 0xA4}, {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00},
                          {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF},
                          {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};
    for (int i = 0; i < 10; ++i) {
        table[i] = low[i];
        // The high list fills entries 246 to 255.
        table[246 + i] = high[i];
    }
    return table;
}

} // namespace

const std::array<Rgb, 256> BitmapColorTable = MakeTable();

uint8_t NearestBitmapIndex(Rgb color)
{
    // Entries 10 to 245 repeat entry 0, which already wins every tie with them: search the 20
    // others in table order.
    static const std::array<Rgb, 20> distinct = [] {
        std::array<Rgb, 20> entries{};
        for (size_t i = 0; i < 10; ++i) {
            entries[i] = BitmapColorTable[i];
            entries[10 + i] = BitmapColorTable[246 + i];
        }
        return entries;
    }();
    const size_t found = NearestEntry(distinct.data(), distinct.size(), color);
    // Positions 10 to 19 of the short list are table entries 246 to 255: position 10 gives 246 and
    // position 19 gives 255.
    return static_cast<uint8_t>(found < 10 ? found : found + 236);
}

} // namespace brisvane
