// The kit's glyph atlases: the embedded font rendered with FreeType at every font size and scale
// the kit draws text in, as 8-bit coverage.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vnx::artwork {

struct Glyph {
    int advance = 0;  // physical pixels
    int left = 0;     // coverage box: right of the pen, above the baseline
    int top = 0;
    int width = 0;
    int height = 0;
    int offset = 0;  // into Atlas::coverage
};

struct Atlas {
    int pixelSize = 0;  // frame pixels
    int scalePercent = 100;
    int ascent = 0;
    int descent = 0;
    std::array<Glyph, 96> glyphs{};  // characters 32..126, then the ellipsis
    std::vector<uint8_t> coverage;
};

// The font sizes of the kit's CFont values, in frame pixels.
constexpr int kFontSizes[] = {9, 10, 11, 12, 13, 14, 18};

// Renders one atlas from the TrueType file; throws std::runtime_error when FreeType fails.
Atlas renderAtlas(const std::string& fontFile, int pixelSize, int scalePercent);

}  // namespace vnx::artwork
