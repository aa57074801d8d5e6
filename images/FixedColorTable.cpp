/*
 * Holds the 16-colour palette of written icons and maps any colour to its nearest entry through
 * NearestEntry.
 */
#include "FixedColorTable.h"

#include "NearestColor.h"

namespace brisvane {

const std::array<Rgb, 16> FixedColorTable = {{
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

uint8_t NearestFixedColor(Rgb color)
{
    // Narrowed to a byte: the index is chosen among the table's 16 entries.
    return static_cast<uint8_t>(NearestEntry(FixedColorTable.data(), FixedColorTable.size(), color));
}

} // namespace brisvane
