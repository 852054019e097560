// A plain memory image of 32-bit pixels, rows top to bottom without padding. The kit composes the
// panel into one (opaque 0x00RRGGBB, the layout an X server's 24-bit TrueColor visual takes as
// it is) and decoded bitmaps are held as 0xAARRGGBB. Sizes are physical pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    PixelImage() = default;
    PixelImage(int width, int height, std::uint32_t fill = 0)
        : width(width > 0 ? width : 0),
          height(height > 0 ? height : 0),
          pixels(static_cast<std::size_t>(this->width) * static_cast<std::size_t>(this->height), fill) {}

    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::ptrdiff_t>(y) * width; }
    const std::uint32_t* row(int y) const { return pixels.data() + static_cast<std::ptrdiff_t>(y) * width; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};
