/*
 * Turns 0xRRGGBB colours, rounded rectangles and small type into Cairo calls. The colour helpers
 * set the context's source or a gradient's stops, while roundedRect only adds to the path and
 * leaves filling to its caller. Text relies on the font held by the context, so selectFont has to
 * come before textWidth and drawText. buttonFace puts the colour and shape helpers together into a
 * finished drawing.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace vnx::artwork {

void setColour(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
}

// Each channel covers the given share of its distance to 255 or to 0: 0x3a (58) at -0.25 becomes
// 43.5, rounded to 44. The clamp keeps an amount out of range from spilling into the neighbouring
// channel.
uint32_t shade(uint32_t rgb, double amount) {
    auto channel = [&](int shift) {
        const double c = (rgb >> shift) & 0xff;
        const double moved = amount >= 0 ? c + (255.0 - c) * amount : c * (1.0 + amount);
        return static_cast<uint32_t>(std::clamp(std::lround(moved), 0L, 255L)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

void addColourStop(cairo_pattern_t* pattern, double offset, uint32_t rgb, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                                      (rgb & 0xff) / 255.0, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // At most half the shorter side, so the corners cannot overlap: radius 2.5 on a height of 4
    // becomes 2.
    const double r = std::min({radius, width / 2, height / 2});
    // Stops the first arc from being joined to an earlier current point. The straight sides come
    // from that same joining between the four arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + width - r, y + height - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + height - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void selectFont(cairo_t* cr, Face face, double size) {
    const bool condensed = face == Face::Condensed || face == Face::CondensedBold;
    const bool bold = face == Face::Bold || face == Face::CondensedBold;
    cairo_select_font_face(cr, condensed ? "DejaVu Sans Condensed" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // Leaves advances fractional, so measured widths and centring are not rounded to whole pixels.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double textWidth(cairo_t* cr, const std::string& text, double tracking) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Tracking counts only between characters: four letters at 0.5 add 1.5. The empty check keeps
    // size() - 1 from wrapping round.
    return extents.x_advance + tracking * (text.empty() ? 0 : static_cast<double>(text.size() - 1));
}

void drawText(cairo_t* cr, const std::string& text, double x, double y, double anchor, double tracking) {
    double penX = x - anchor * textWidth(cr, text, tracking);
    if (tracking == 0.0) {
        cairo_move_to(cr, penX, y);
        cairo_show_text(cr, text.c_str());
        return;
    }
    // Places each char separately to add the tracking. One byte is taken as one glyph, so tracked
    // text has to be ASCII.
    for (char c : text) {
        const char glyph[2] = {c, 0};
        cairo_move_to(cr, penX, y);
        cairo_show_text(cr, glyph);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, glyph, &extents);
        penX += extents.x_advance + tracking;
    }
}

void buttonFace(cairo_t* cr, double x, double y, double width, double height, bool pressed) {
    // Shadow edge, then the face with a top-lit gradient and a thin bright rim on top.
    roundedRect(cr, x, y, width, height, 2.0);
    setColour(cr, 0x08090a);
    cairo_fill(cr);
    const double inset = 1.0;
    const uint32_t face = pressed ? palette::kButtonFacePressed : palette::kButtonFace;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + height);
    // Raised is lighter at the top; pressed turns the gradient round, so the light seems to fall
    // into a hollow.
    addColourStop(gradient, 0.0, shade(face, pressed ? -0.2 : 0.18));
    addColourStop(gradient, 1.0, shade(face, pressed ? 0.05 : -0.25));
    roundedRect(cr, x + inset, y + inset, width - 2 * inset, height - 2 * inset, 1.5);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    if (!pressed) {
        cairo_set_line_width(cr, 1.0);
        setColour(cr, 0xffffff, 0.16);
        cairo_move_to(cr, x + 2, y + 1.5);
        cairo_line_to(cr, x + width - 2, y + 1.5);
        cairo_stroke(cr);
    }
}

}  // namespace vnx::artwork
