#pragma once
// A full-colour picture for the full-quality exports: 8-bit red, green, blue and alpha, not
// premultiplied, top row first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brisvane {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // 4 bytes a pixel

    static RgbaImage Transparent(int width, int height)
    {
        return {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0)};
    }
    uint8_t* Pixel(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4; }
    const uint8_t* Pixel(int x, int y) const
    {
        return rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

} // namespace brisvane
