#pragma once
// The one nearest-colour rule of the program: smallest squared distance in red, green and blue,
// ties to the earliest entry.
#include <cstddef>

#include "IconImage.h"

namespace brisvane {

inline size_t NearestEntry(const Rgb* entries, size_t count, Rgb color)
{
    size_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < count; ++i) {
        const int dr = color.red - entries[i].red;
        const int dg = color.green - entries[i].green;
        const int db = color.blue - entries[i].blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace brisvane
