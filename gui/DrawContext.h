// Drawing operations of the kit on top of a cairo context. All coordinates are frame
// coordinates in whole pixels. GUI thread only.
#pragma once

#include "gui/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class CBitmap;

// The kit's fonts, drawn as a sans-serif face (Arial where fontconfig has it) at fontSize(font)
// pixels.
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
    // Draws onto target (an image or X window surface) through a cairo context of its own.
    explicit CDrawContext(cairo_surface_t* target);
    ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    void setFillColor(const CColor& color) { fillColor = color; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    void setFontColor(const CColor& color) { fontColor = color; }
    void setFont(CFont font) { fontPixels = fontSize(font); }
    void setFontSize(int pixels) { fontPixels = pixels; }
    const CColor& getFillColor() const { return fillColor; }
    const CColor& getFrameColor() const { return frameColor; }
    const CColor& getFontColor() const { return fontColor; }

    void fillRect(const CRect& rect);
    // A one pixel line along the inside of rect.
    void frameRect(const CRect& rect);
    void drawLine(const CPoint& from, const CPoint& to);
    // One line of text, centred vertically in rect and aligned horizontally; clipped to rect.
    void drawString(const char* text, const CRect& rect, CHoriTxtAlign align = kCenterText);
    // Width in pixels that drawString would give text in the current font.
    int getStringWidth(const char* text);
    // The part of bitmap starting at source (bitmap coordinates), unscaled, into dest.
    void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source = CPoint());

    // Restricts drawing to rect until the next setClipRect or resetClipRect.
    void setClipRect(const CRect& rect);
    void resetClipRect();

    cairo_t* getCairo() const { return cr; }

private:
    void setSource(const CColor& color);

    cairo_t* cr;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    int fontPixels = 12;
};
