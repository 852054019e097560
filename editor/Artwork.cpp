#include "editor/Artwork.h"

#include <mutex>
#include <vector>

#include "editor/EditorLayout.h"
#include "gui/Font.h"
#include "gui/Vstgui.h"
#include "resources/BitmapResources.h"
#include "resources/FontResources.h"

namespace vnx {

namespace {

// The kit's decoder of the compiled-in artwork: runs when an editor first draws a bitmap.
bool decodeArtwork(long id, int scalePercent, int& width, int& height, std::vector<unsigned char>& rgba) {
    const BitmapImage* image = findBitmapImage(static_cast<int>(id), scalePercent);
    std::vector<unsigned char> rgb;
    if (!image || !decodeBitmapImage(*image, rgb)) {
        return false;
    }
    width = image->width;
    height = image->height;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
        rgba[j] = rgb[i];
        rgba[j + 1] = rgb[i + 1];
        rgba[j + 2] = rgb[i + 2];
        rgba[j + 3] = 255;
    }
    return true;
}

}  // namespace

void registerArtwork() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto add = [](int id) {
            if (const BitmapResource* r = findBitmapResource(id)) {
                registerBitmapResource(id, r->width, r->height, r->frames, decodeArtwork);
            }
        };
        add(kBackgroundBitmap);
        for (int id : kControlBitmaps) {
            add(id);
        }
        for (size_t i = 0; i < fontAtlasCount(); ++i) {
            const FontAtlasResource& resource = fontAtlases()[i];
            GlyphAtlas atlas;
            atlas.pixelSize = resource.pixelSize;
            atlas.scalePercent = resource.scalePercent;
            atlas.ascent = resource.ascent;
            atlas.descent = resource.descent;
            for (int g = 0; g < GlyphAtlas::kGlyphs; ++g) {
                const GlyphResource& from = resource.glyphs[g];
                atlas.glyphs[g] = GlyphMetrics{from.advance, from.left, from.top, from.width, from.height, from.offset};
            }
            atlas.coverage = resource.coverage;
            registerGlyphAtlas(atlas);
        }
    });
}

}  // namespace vnx
