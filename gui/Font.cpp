#include "gui/Font.h"

#include <cstdlib>
#include <list>
#include <mutex>

namespace {

struct Atlases {
    std::mutex lock;
    // A list: entries keep their address, so a pointer found stays valid for the process.
    std::list<GlyphAtlas> entries;
};

Atlases& atlases() {
    static Atlases instance;
    return instance;
}

}  // namespace

void registerGlyphAtlas(const GlyphAtlas& atlas) {
    Atlases& a = atlases();
    std::lock_guard guard(a.lock);
    for (GlyphAtlas& entry : a.entries) {
        if (entry.pixelSize == atlas.pixelSize && entry.scalePercent == atlas.scalePercent) {
            // Drawing may hold the old entry: keep its address and take the new glyphs. Atlases
            // are registered once per process before any drawing in practice.
            entry = atlas;
            return;
        }
    }
    a.entries.push_back(atlas);
}

const GlyphAtlas* findGlyphAtlas(int pixelSize, int scalePercent) {
    Atlases& a = atlases();
    std::lock_guard guard(a.lock);
    const GlyphAtlas* best = nullptr;
    for (const GlyphAtlas& entry : a.entries) {
        if (entry.scalePercent != scalePercent) {
            continue;
        }
        if (!best || std::abs(entry.pixelSize - pixelSize) < std::abs(best->pixelSize - pixelSize)) {
            best = &entry;
        }
    }
    return best;
}

int glyphIndexOf(unsigned char c) {
    return c >= 32 && c < 127 ? c - 32 : '?' - 32;
}

int textAdvance(const GlyphAtlas& atlas, std::string_view text) {
    int width = 0;
    for (char c : text) {
        width += atlas.glyphs[glyphIndexOf(static_cast<unsigned char>(c))].advance;
    }
    return width;
}
