/*
 * A fixed 16-color table, and a search for the entry closest to a color by squared RGB distance.
 */
#include "FixedColorTable.h"

namespace brisvane {

const std::array<Rgb, 16> FixedColorTable = {{
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

uint8_t NearestFixedColor(Rgb color)
{
    uint8_t best = 0;
    // Above any possible distance, which is at most 3 * 255 * 255.
    int bestDistance = 1 << 30;
    for (uint8_t i = 0; i < FixedColorTable.size(); ++i) {
        const Rgb& entry = FixedColorTable[i];
        const int dr = color.red - entry.red;
        const int dg = color.green - entry.green;
        const int db = color.blue - entry.blue;
        const int distance = dr * dr + dg * dg + db * db;
        // Strict less-than keeps the lowest index on ties: {64,0,0} is 4096 from both entry 0 and
        // entry 1, so it gets 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace brisvane
