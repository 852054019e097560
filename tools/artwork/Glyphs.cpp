/*
 * Renders the printable ASCII characters and the ellipsis from a font file into one grey coverage
 * buffer, with metrics for each glyph. FreeType is started, the face opened and sized, then the
 * characters are loaded and appended in index order. A failure in any of these steps throws
 * std::runtime_error, and the two owning structs release the handles.
 */
#include "Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>
#include <stdexcept>

namespace vnx::artwork {

namespace {

struct Library {
    FT_Library library = nullptr;
    Library() {
        if (FT_Init_FreeType(&library) != 0) {
            throw std::runtime_error("FreeType cannot start");
        }
    }
    ~Library() { FT_Done_FreeType(library); }
};

struct Face {
    FT_Face face = nullptr;
    Face(FT_Library library, const std::string& file) {
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
            throw std::runtime_error("cannot read the font " + file);
        }
    }
    ~Face() { FT_Done_Face(face); }
};

constexpr FT_ULong kEllipsis = 0x2026;

}  // namespace

Atlas renderAtlas(const std::string& fontFile, int pixelSize, int scalePercent) {
    // Declared before the face so that it is destroyed after it: FT_Done_FreeType also frees the
    // library's faces.
    Library library;
    Face face(library.library, fontFile);
    // Sizes in 26.6 fixed point at 72 dpi: one point is one pixel; 13.5 px at scale 1.5 works.
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::lround(pixelSize * scalePercent * 64 / 100.0));
    if (FT_Set_Char_Size(face.face, 0, size, 72, 72) != 0) {
        throw std::runtime_error("cannot size the font to " + std::to_string(pixelSize));
    }
    Atlas atlas;
    atlas.pixelSize = pixelSize;
    atlas.scalePercent = scalePercent;
    // Rounds 26.6 values up to whole pixels: 600, or 9.375 px, gives 663 >> 6 = 10. The descender
    // is negative below the baseline, hence the minus.
    atlas.ascent = static_cast<int>((face.face->size->metrics.ascender + 63) >> 6);
    atlas.descent = static_cast<int>((-face.face->size->metrics.descender + 63) >> 6);
    for (int i = 0; i < 96; ++i) {
        const FT_ULong code = i < 95 ? static_cast<FT_ULong>(32 + i) : kEllipsis;
        // The font's own hinting, grey coverage: crisp stems at the small sizes of the displays.
        if (FT_Load_Char(face.face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
            throw std::runtime_error("cannot render character " + std::to_string(code));
        }
        const FT_GlyphSlot slot = face.face->glyph;
        Glyph& g = atlas.glyphs[static_cast<size_t>(i)];
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        // Taken before the rows are appended, so it points at the glyph's first byte.
        g.offset = static_cast<int>(atlas.coverage.size());
        for (int y = 0; y < g.height; ++y) {
            // Steps by the pitch, which can exceed the width, but copies only the width, so stored
            // rows have no padding.
            const unsigned char* row = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * slot->bitmap.pitch;
            atlas.coverage.insert(atlas.coverage.end(), row, row + g.width);
        }
    }
    return atlas;
}

}  // namespace vnx::artwork
