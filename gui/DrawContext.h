// Drawing operations of the kit into a memory image: filled and framed rectangles, axis-aligned
// lines, bitmap blits (with the bitmap's alpha where it has one), text from the registered glyph
// atlases, all clipped. Coordinates are frame coordinates in whole pixels; the context maps
// them to the image's physical pixels at its scale. GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "gui/Geometry.h"

struct PixelImage;
struct GlyphAtlas;
class CBitmap;

// The kit's fonts: one sans-serif face at fontSize(font) frame pixels.
enum CFont {
    kSystemFont,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont,
};
int fontSize(CFont font);

enum CHoriTxtAlign { kLeftText, kCenterText, kRightText };

class CDrawContext {
public:
    // Frame pixels a text wider than its box keeps free at the box's left and right edges.
    static constexpr int kTextInset = 2;

    // Draws into target, which is the frame's size at scalePercent.
    explicit CDrawContext(PixelImage& target, int scalePercent = kScaleOne);
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    int getScale() const { return scale; }
    PixelImage& getImage() const { return image; }

    void setFillColor(const CColor& color) { fillColor = color; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    void setFontColor(const CColor& color) { fontColor = color; }
    void setFont(CFont font) { fontPixels = fontSize(font); }
    void setFontSize(int pixels) { fontPixels = pixels; }
    const CColor& getFillColor() const { return fillColor; }
    const CColor& getFrameColor() const { return frameColor; }
    const CColor& getFontColor() const { return fontColor; }

    // Colours with an alpha below 255 are blended over what is there.
    void fillRect(const CRect& rect);
    // A line one frame pixel wide along the inside of rect.
    void frameRect(const CRect& rect);
    // A horizontal or vertical line, both ends included; other lines are not drawn.
    void drawLine(const CPoint& from, const CPoint& to);
    // One line of text, centred vertically in rect. A text that fits is aligned as asked; a text
    // wider than rect starts kTextInset from its left edge and is cut on the right with an
    // ellipsis, so that its beginning shows and no glyph is cut. Clipped to rect.
    void drawString(const char* text, const CRect& rect, CHoriTxtAlign align = kCenterText);
    // One line of text as it is, its pen starting at frame x coordinate x, centred vertically in
    // rect and clipped to it (a text field scrolled to its caret).
    void drawStringFrom(const char* text, const CRect& rect, int x);
    // The text drawString shows in rect (the text itself, or its beginning with an ellipsis).
    std::string fittedString(const char* text, const CRect& rect);
    // Width of text in the current font, in frame pixels (rounded up).
    int getStringWidth(const char* text);
    // The part of bitmap starting at source (bitmap coordinates) into dest, unscaled; parts of
    // dest beyond the bitmap stay as they were.
    void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source = CPoint());

    // Restricts drawing to rect until the next setClipRect or resetClipRect.
    void setClipRect(const CRect& rect);
    void resetClipRect();

private:
    const GlyphAtlas* atlas() const;
    // The pixels of r (frame coordinates) that drawing may touch, physical.
    CRect physical(const CRect& r) const;
    void fillPhysical(const CRect& area, const CColor& color);
    void drawGlyphs(const std::vector<int>& glyphs, int x, int baseline, const CRect& box);

    PixelImage& image;
    int scale;
    CRect clip;  // physical
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    int fontPixels = 12;
};
