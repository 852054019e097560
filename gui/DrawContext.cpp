/*
 * Draws shapes, text and bitmaps in software into a PixelImage. Callers pass frame pixels; each
 * drawing call scales them to physical pixels and cuts the result to the current clip before
 * writing rows. Fills, frames and lines end in fillPhysical, text is turned into glyph indices,
 * measured and perhaps shortened before drawGlyphs, and drawBitmap samples pixels itself. Each
 * call writes over what the image already holds, so later calls lie on top. Colours, font size and
 * clip stay in the context between calls, and the clip must remain within the image because the
 * pixel loops rely on it for their bounds.
 */
#include "gui/DrawContext.h"

#include <algorithm>
#include <cmath>

#include "gui/Bitmap.h"
#include "gui/Font.h"
#include "gui/PixelImage.h"

int fontSize(CFont font) {
    switch (font) {
        case kNormalFontVeryBig:
            return 18;
        case kNormalFontBig:
            return 14;
        case kNormalFontSmall:
            return 11;
        case kNormalFontSmaller:
            return 10;
        case kNormalFontVerySmall:
            return 9;
        case kSymbolFont:
            return 13;
        case kSystemFont:
        case kNormalFont:
            break;
    }
    // kSystemFont and kNormalFont break out of the switch to this size, which also serves a value
    // outside the enumeration.
    return 12;
}

namespace {

// Leaves the alpha out; callers hand it to blend separately as coverage.
std::uint32_t rgbOf(const CColor& c) {
    return std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | std::uint32_t(c.blue);
}

// dst with src laid over it at coverage a (0..255), channel by channel, rounded.
std::uint32_t blend(std::uint32_t dst, std::uint32_t src, unsigned a) {
    if (a >= 255) {
        return src & 0xFFFFFFu;
    }
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned s = (src >> shift) & 0xFF;
        const unsigned d = (dst >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value: source 1 over 0 at coverage 128 gives (128 +
        // 127) / 255 = 1, where plain division would give 0.
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// The glyphs of text: printable ASCII as itself, the UTF-8 ellipsis as the ellipsis, any other
// character (a whole UTF-8 sequence, or a byte of another encoding) as '?'.
std::vector<int> glyphsOf(const char* text) {
    std::vector<int> glyphs;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        // The leading byte tells the length of the sequence; 0 marks a byte that cannot start one.
        int length = *p < 0x80 ? 1 : (*p >> 5) == 0x6 ? 2 : (*p >> 4) == 0xE ? 3 : (*p >> 3) == 0x1E ? 4 : 0;
        for (int i = 1; i < length; ++i) {
            // Setting length to 0 also ends the loop, so a sequence cut short by the terminating
            // zero is not read past it.
            if ((p[i] & 0xC0) != 0x80) {
                length = 0;
            }
        }
        if (length == 3 && p[0] == 0xE2 && p[1] == 0x80 && p[2] == 0xA6) {
            glyphs.push_back(GlyphAtlas::kEllipsisGlyph);
        } else {
            glyphs.push_back(glyphIndexOf(length == 1 ? *p : '?'));
        }
        // An invalid byte is skipped alone: a single 0xE9 before the letter a becomes one '?', and
        // the a is still read.
        p += length > 0 ? length : 1;
    }
    return glyphs;
}

int advanceOf(const GlyphAtlas& atlas, const std::vector<int>& glyphs) {
    int width = 0;
    for (int g : glyphs) {
        width += atlas.glyphs[g].advance;
    }
    return width;
}

// The longest beginning of glyphs that leaves room for the ellipsis within width, without the
// spaces it ends with, followed by the ellipsis.
std::vector<int> cutWithEllipsis(const GlyphAtlas& atlas, const std::vector<int>& glyphs, int width) {
    // With width 50, an ellipsis of 10 and glyphs of 8, the room is 40 and five glyphs stay. In a
    // very narrow box the room is negative and the ellipsis comes back alone, even if it is wider
    // than the box.
    const int room = width - atlas.glyphs[GlyphAtlas::kEllipsisGlyph].advance;
    std::vector<int> kept;
    int used = 0;
    for (int g : glyphs) {
        if (used + atlas.glyphs[g].advance > room) {
            break;
        }
        used += atlas.glyphs[g].advance;
        kept.push_back(g);
    }
    while (!kept.empty() && kept.back() == glyphIndexOf(' ')) {
        kept.pop_back();
    }
    kept.push_back(GlyphAtlas::kEllipsisGlyph);
    return kept;
}

}  // namespace

CDrawContext::CDrawContext(PixelImage& target, int scalePercent)
    : image(target), scale(scalePercent > 0 ? scalePercent : kScaleOne), clip(0, 0, target.width, target.height) {}

CRect CDrawContext::physical(const CRect& r) const {
    return scaledRect(r, scale).intersection(clip);
}

void CDrawContext::fillPhysical(const CRect& area, const CColor& color) {
    // Callers pass scaled but unclipped rectangles; this intersection keeps the row writes inside
    // the image.
    const CRect a = area.intersection(clip);
    if (a.isEmpty() || color.alpha == 0) {
        return;
    }
    const std::uint32_t rgb = rgbOf(color);
    for (int y = a.top; y < a.bottom; ++y) {
        std::uint32_t* row = image.row(y);
        for (int x = a.left; x < a.right; ++x) {
            row[x] = blend(row[x], rgb, color.alpha);
        }
    }
}

void CDrawContext::fillRect(const CRect& rect) {
    if (!rect.isEmpty()) {
        fillPhysical(scaledRect(rect, scale), fillColor);
    }
}

void CDrawContext::frameRect(const CRect& rect) {
    if (rect.isEmpty()) {
        return;
    }
    const CRect p = scaledRect(rect, scale);
    // The border is one frame pixel thick, but never less than one physical pixel.
    const int t = std::max(1, scaledCoordinate(1, scale));
    // The top and bottom edges take the full width and the sides only the rows between them, so no
    // pixel is blended twice and a translucent colour stays even at the corners. The min and max
    // keep this true for rectangles thinner than two borders.
    fillPhysical(CRect(p.left, p.top, p.right, std::min(p.top + t, p.bottom)), frameColor);
    fillPhysical(CRect(p.left, std::max(p.bottom - t, p.top + t), p.right, p.bottom), frameColor);
    fillPhysical(CRect(p.left, p.top + t, std::min(p.left + t, p.right), p.bottom - t), frameColor);
    fillPhysical(CRect(std::max(p.right - t, p.left + t), p.top + t, p.right, p.bottom - t), frameColor);
}

void CDrawContext::drawLine(const CPoint& from, const CPoint& to) {
    // Slanted lines are not drawn at all.
    if (from.x != to.x && from.y != to.y) {
        return;
    }
    // Both end points belong to the line, in either order: from x 3 to x 7 it is 5 pixels long,
    // and equal points give one pixel.
    const CRect line(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                     std::max(from.y, to.y) + 1);
    fillPhysical(scaledRect(line, scale), frameColor);
}

void CDrawContext::setClipRect(const CRect& rect) {
    // Replaces the earlier clip instead of narrowing it, so nested clips must be intersected by
    // the caller.
    clip = scaledRect(rect, scale).intersection(CRect(0, 0, image.width, image.height));
}

void CDrawContext::resetClipRect() {
    clip = CRect(0, 0, image.width, image.height);
}

const GlyphAtlas* CDrawContext::atlas() const {
    // Looked up at each use, so a changed font size takes effect at once; callers must handle
    // null.
    return findGlyphAtlas(fontPixels, scale);
}

int CDrawContext::getStringWidth(const char* text) {
    const GlyphAtlas* font = atlas();
    if (!font || !text) {
        return 0;
    }
    const int width = advanceOf(*font, glyphsOf(text));
    // Rounded up so that a box of this width is not too small: 31 physical pixels at 150 percent
    // give 21 frame pixels.
    return (width * kScaleOne + scale - 1) / scale;
}

std::string CDrawContext::fittedString(const char* text, const CRect& rect) {
    const GlyphAtlas* font = atlas();
    if (!font || !text) {
        return {};
    }
    const std::vector<int> glyphs = glyphsOf(text);
    const CRect box = scaledRect(rect, scale);
    // The same test and the same inset as in drawString, so the returned text matches what is
    // drawn there.
    if (advanceOf(*font, glyphs) <= box.width()) {
        return text;
    }
    std::string shown;
    // Glyph indices count from the space character, so index 33 turns back into 'A'; characters
    // that had no glyph come out as '?' in a shortened string.
    for (int g : cutWithEllipsis(*font, glyphs, box.width() - 2 * scaledCoordinate(kTextInset, scale))) {
        shown +=
            g == GlyphAtlas::kEllipsisGlyph ? std::string("\xE2\x80\xA6") : std::string(1, static_cast<char>(g + 32));
    }
    return shown;
}

void CDrawContext::drawString(const char* text, const CRect& rect, CHoriTxtAlign align) {
    const GlyphAtlas* font = atlas();
    if (!font || !text || !*text || rect.isEmpty()) {
        return;
    }
    std::vector<int> glyphs = glyphsOf(text);
    const CRect box = scaledRect(rect, scale);
    int width = advanceOf(*font, glyphs);
    int x = box.left;
    if (width <= box.width()) {
        if (align == kCenterText) {
            x = box.left + (box.width() - width) / 2;
        } else if (align == kRightText) {
            x = box.right - width;
        }
    } else {
        // Shortened text starts at the left inset whatever the alignment.
        const int inset = scaledCoordinate(kTextInset, scale);
        glyphs = cutWithEllipsis(*font, glyphs, box.width() - 2 * inset);
        x = box.left + inset;
    }
    // Centres ascent plus descent in the box: height 20, ascent 11 and descent 3 leave 3 rows
    // above, so the baseline is 14 rows below the top. Text taller than the box gives a negative
    // middle and is cut at both ends by drawGlyphs.
    const double middle = (box.height() - (font->ascent + font->descent)) / 2.0;
    const int baseline = box.top + static_cast<int>(std::lround(middle + font->ascent));
    drawGlyphs(glyphs, x, baseline, box);
}

void CDrawContext::drawStringFrom(const char* text, const CRect& rect, int x) {
    const GlyphAtlas* font = atlas();
    if (!font || !text || !*text || rect.isEmpty()) {
        return;
    }
    const CRect box = scaledRect(rect, scale);
    const double middle = (box.height() - (font->ascent + font->descent)) / 2.0;
    const int baseline = box.top + static_cast<int>(std::lround(middle + font->ascent));
    // The text is neither aligned nor shortened; x may lie outside rect, and the box cuts off
    // whatever sticks out.
    drawGlyphs(glyphsOf(text), scaledCoordinate(x, scale), baseline, box);
}

void CDrawContext::drawGlyphs(const std::vector<int>& glyphs, int x, int baseline, const CRect& box) {
    const GlyphAtlas* font = atlas();
    const CRect area = box.intersection(clip);
    if (!font || !font->coverage || area.isEmpty()) {
        return;
    }
    const std::uint32_t rgb = rgbOf(fontColor);
    const unsigned alpha = fontColor.alpha;
    int pen = x;
    for (int g : glyphs) {
        const GlyphMetrics& m = font->glyphs[g];
        const int left = pen + m.left;
        const int top = baseline - m.top;
        const CRect glyphBox = CRect(left, top, left + m.width, top + m.height).intersection(area);
        for (int y = glyphBox.top; y < glyphBox.bottom; ++y) {
            // Rows count from the glyph's own top, not from the clipped one, so a partly hidden
            // glyph shows its correct part.
            const unsigned char* coverage = font->coverage + m.offset + static_cast<std::ptrdiff_t>(y - top) * m.width;
            std::uint32_t* row = image.row(y);
            for (int px = glyphBox.left; px < glyphBox.right; ++px) {
                // The colour's alpha weakens the glyph's coverage: 128 of each gives 64.
                const unsigned c = coverage[px - left] * alpha / 255;
                if (c) {
                    row[px] = blend(row[px], rgb, c);
                }
            }
        }
        // The pen also moves past glyphs that are clipped away, which keeps the later ones in
        // place.
        pen += m.advance;
    }
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source) {
    // Holding this pointer keeps the shared pixels alive until drawing is done.
    const auto pixels = bitmap.pixelsFor(scale);
    if (!pixels || dest.isEmpty()) {
        return;
    }
    // Only the bitmap's own pixels: the part of dest beyond the bitmap is left as it was.
    const CRect inBitmap =
        CRect(0, 0, bitmap.getWidth(), bitmap.getHeight()).offset(dest.left - source.x, dest.top - source.y);
    const CRect logical = dest.intersection(inBitmap);
    if (logical.isEmpty()) {
        return;
    }
    const CRect area = physical(logical);
    if (area.isEmpty()) {
        return;
    }
    // Sampling is measured from the whole dest rather than the clipped area, so a clip hides
    // pixels without shifting the picture.
    const CRect destPx = scaledRect(dest, scale);
    const BitmapPixels& p = *pixels;
    const bool exact = p.scalePercent == scale;
    // Exact scale: the source's frame and its place in the frame map to the scaled frame, so
    // frames whose scaled height is not a whole number still start where they were drawn.
    int originX = 0;
    int originY = 0;
    if (exact) {
        const int frameHeight = p.logicalFrameHeight > 0 ? p.logicalFrameHeight : bitmap.getHeight();
        const int frame = source.y / frameHeight;
        originX = scaledCoordinate(source.x, scale);
        // If frames of 25 rows are stored 38 rows high at 150 percent, source.y 50 is frame 2 and
        // starts at row 76; scaling 50 directly would give 75, the last row of frame 1.
        originY = frame * p.frameHeight + scaledCoordinate(source.y - frame * frameHeight, scale);
    }
    for (int y = area.top; y < area.bottom; ++y) {
        int sy = 0;
        if (exact) {
            sy = originY + (y - destPx.top);
        } else {
            // Without pixels for this scale, each physical row is traced back to a frame pixel and
            // then to a stored row, which repeats rows when enlarging.
            sy = (source.y + unscaledCoordinate(y - destPx.top, scale)) * p.scalePercent / kScaleOne;
        }
        // Rounding can lead just past the stored pixels; such rows are left as they were.
        if (sy < 0 || sy >= p.height) {
            continue;
        }
        std::uint32_t* row = image.row(y);
        for (int x = area.left; x < area.right; ++x) {
            const int sx = exact ? originX + (x - destPx.left)
                                 : (source.x + unscaledCoordinate(x - destPx.left, scale)) * p.scalePercent / kScaleOne;
            if (sx < 0 || sx >= p.width) {
                continue;
            }
            const std::uint32_t s = p.at(sx, sy);
            // Opaque bitmaps skip the blending; the mask clears the top byte just as blend does.
            row[x] = p.alpha ? blend(row[x], s, s >> 24) : (s & 0xFFFFFFu);
        }
    }
}
