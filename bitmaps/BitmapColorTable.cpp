#include "BitmapColorTable.h"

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
        table[246 + i] = high[i];
    }
    return table;
}

} // namespace

const std::array<Rgb, 256> BitmapColorTable = MakeTable();

uint8_t NearestBitmapIndex(Rgb color)
{
    int best = 0;
    int bestDistance = 1 << 30;
    // Entries 10 to 245 repeat entry 0, which already wins every tie with them.
    for (int i = 0; i < 256; i = (i == 9 ? 246 : i + 1)) {
        const Rgb& entry = BitmapColorTable[static_cast<size_t>(i)];
        const int dr = color.red - entry.red;
        const int dg = color.green - entry.green;
        const int db = color.blue - entry.blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

} // namespace brisvane
