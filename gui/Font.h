// The kit's text: glyphs pre-rendered at build time (coverage, 8 bits a pixel) for every font
// size and scale the kit draws, registered once per process. The same text therefore gives the
// same pixels on every machine. Printable ASCII and the ellipsis; any other byte is drawn as '?'.
#pragma once

#include <cstdint>
#include <string_view>

// One glyph of an atlas, physical pixels: the pen advances by `advance`; the coverage box of
// width x height starts `left` right of the pen and `top` above the baseline.
struct GlyphMetrics {
    std::int16_t advance = 0;
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int32_t offset = 0;  // of the first coverage byte, rows top to bottom
};

// The glyphs of one font size at one scale. Index 0..94 are the characters 32..126, index
// kEllipsisGlyph the ellipsis.
struct GlyphAtlas {
    static constexpr int kGlyphs = 96;
    static constexpr int kEllipsisGlyph = 95;

    int pixelSize = 0;  // the size in frame pixels (kNormalFontVerySmall: 9)
    int scalePercent = 100;
    int ascent = 0;   // physical pixels above the baseline
    int descent = 0;  // and below it
    GlyphMetrics glyphs[kGlyphs];
    const unsigned char* coverage = nullptr;  // constant data that outlives the registration
};

// Makes an atlas known (copied, except its coverage). One per size and scale; a later one
// replaces an earlier. Safe from any thread.
void registerGlyphAtlas(const GlyphAtlas& atlas);

// The atlas for a size and scale: the one registered, else the nearest size at that scale;
// null when none is registered for the scale.
const GlyphAtlas* findGlyphAtlas(int pixelSize, int scalePercent);

// The glyph index that draws byte c.
int glyphIndexOf(unsigned char c);

// Width in physical pixels of text set in atlas (sum of advances).
int textAdvance(const GlyphAtlas& atlas, std::string_view text);
