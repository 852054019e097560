#include "gui/DrawContext.h"

#include <cmath>
#include <cairo.h>

#include <string>

#include "gui/Bitmap.h"

int fontSize(CFont font) {
    switch (font) {
    case kNormalFontVeryBig: return 18;
    case kNormalFontBig: return 14;
    case kNormalFontSmall: return 11;
    case kNormalFontSmaller: return 10;
    case kNormalFontVerySmall: return 9;
    case kSymbolFont: return 13;
    case kSystemFont:
    case kNormalFont: break;
    }
    return 12;
}

CDrawContext::CDrawContext(cairo_surface_t* target) : cr(cairo_create(target)) {
    // Pixel-aligned artwork: no smoothing of rectangle edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

CDrawContext::~CDrawContext() { cairo_destroy(cr); }

void CDrawContext::setSource(const CColor& color) {
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

void CDrawContext::fillRect(const CRect& rect) {
    if (rect.isEmpty()) {
        return;
    }
    setSource(fillColor);
    cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
    cairo_fill(cr);
}

void CDrawContext::frameRect(const CRect& rect) {
    if (rect.isEmpty()) {
        return;
    }
    setSource(frameColor);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, rect.width() - 1.0, rect.height() - 1.0);
    cairo_stroke(cr);
}

void CDrawContext::drawLine(const CPoint& from, const CPoint& to) {
    setSource(frameColor);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
    cairo_stroke(cr);
}

// cairo puts its context into a permanent error state on text that is not UTF-8, so bytes of
// other encodings (a patch name from a file) are shown as '?'.
static std::string printable(const char* text) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        int length = *p < 0x80 ? 1 : (*p >> 5) == 0x6 ? 2 : (*p >> 4) == 0xE ? 3 : (*p >> 3) == 0x1E ? 4 : 0;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                length = 0;
            }
        }
        if (length == 0) {
            out.push_back('?');
            ++p;
        } else {
            out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
            p += length;
        }
    }
    return out;
}

static void selectFont(cairo_t* cr, int pixels) {
    cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, pixels);
}

int CDrawContext::getStringWidth(const char* text) {
    if (!text || !*text) {
        return 0;
    }
    selectFont(cr, fontPixels);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, printable(text).c_str(), &extents);
    return static_cast<int>(std::lround(extents.x_advance));
}

void CDrawContext::drawString(const char* text, const CRect& rect, CHoriTxtAlign align) {
    if (!text || !*text || rect.isEmpty()) {
        return;
    }
    const std::string shown = printable(text);
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
    cairo_clip(cr);
    selectFont(cr, fontPixels);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, shown.c_str(), &extents);
    double x = rect.left;
    if (align == kCenterText) {
        x = rect.left + (rect.width() - extents.x_advance) / 2.0;
    } else if (align == kRightText) {
        x = rect.right - extents.x_advance;
    }
    const double baseline = rect.top + (rect.height() - (font.ascent + font.descent)) / 2.0 + font.ascent;
    setSource(fontColor);
    cairo_move_to(cr, static_cast<int>(x), static_cast<int>(std::lround(baseline)));
    cairo_show_text(cr, shown.c_str());
    cairo_restore(cr);
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source) {
    if (!bitmap.getSurface() || dest.isEmpty()) {
        return;
    }
    cairo_save(cr);
    cairo_set_source_surface(cr, bitmap.getSurface(), dest.left - source.x, dest.top - source.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Only the bitmap's own pixels: the part of dest beyond the bitmap is left as it was.
    const CRect inBitmap = CRect(0, 0, bitmap.getWidth(), bitmap.getHeight()).offset(dest.left - source.x, dest.top - source.y);
    const CRect area = dest.intersection(inBitmap);
    cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
    cairo_fill(cr);
    cairo_restore(cr);
}

void CDrawContext::setClipRect(const CRect& rect) {
    cairo_reset_clip(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
    cairo_clip(cr);
}

void CDrawContext::resetClipRect() { cairo_reset_clip(cr); }
