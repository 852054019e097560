// The editor's glyph atlases: the embedded font (Liberation Sans, resources/fonts/LICENSE)
// rendered at build time at every size and scale the GUI kit draws text in, as 8-bit coverage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vnx {

struct GlyphResource {
    std::int16_t advance, left, top, width, height;  // physical pixels
    std::int32_t offset;                             // into the atlas's coverage
};

// Glyphs 0..94 are the characters 32..126, glyph 95 the ellipsis.
struct FontAtlasResource {
    int pixelSize;  // frame pixels
    int scalePercent;
    int ascent;
    int descent;
    GlyphResource glyphs[96];
    const unsigned char* coverage;  // alive for the program's life
};

// Every atlas, and how many there are.
const FontAtlasResource* fontAtlases();
std::size_t fontAtlasCount();

}  // namespace vnx
