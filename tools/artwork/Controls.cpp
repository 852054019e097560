// Knobs, the waveform selector, lamps, buttons and the slider.
#include <algorithm>
#include <cmath>
#include <string>

#include "Artwork.h"
#include "Draw.h"

namespace vnx::artwork {

namespace {

constexpr double kDegree = M_PI / 180.0;

// Cairo measures angles from 3 o'clock; the knobs from 12 o'clock. Both run clockwise.
double cairoAngle(double knob) {
    return knob - M_PI / 2;
}

// Measurements for one knob, in pixels. From the outside in come the value ring, a small gap, then
// the body that carries the pointer.
struct KnobGeometry {
    double cx, cy;
    double ringRadius, ringWidth;
    double bodyRadius;
    double pointerWidth;
};

// Everything derives from the side of the square frame. The ring's outer edge stays 0.5 px inside
// the frame so that its antialiasing is not cut off. For size 24 the ring is 2.4 wide at radius
// 10.3 and the body radius is 10.3 - 1.2 - 1.1 = 8.0; for size 32 they are 3.2, 13.9 and 10.7.
KnobGeometry knobGeometry(double x, double y, double size) {
    KnobGeometry g;
    g.cx = x + size / 2;
    g.cy = y + size / 2;
    g.ringWidth = std::max(2.0, size * 0.1);
    g.ringRadius = size / 2 - g.ringWidth / 2 - 0.5;
    g.bodyRadius = g.ringRadius - g.ringWidth / 2 - (size >= 32 ? 1.6 : 1.1);
    g.pointerWidth = size >= 32 ? 2.0 : size >= 24 ? 1.7 : 1.5;
    return g;
}

// A knob whose pointer stands at `angle` (see knobAngle) with the value ring lit from the
// start of the travel up to it.
void knobAt(cairo_t* cr, const KnobGeometry& g, uint32_t ringColour, double angle) {
    const double start = cairoAngle(-kKnobSweepDegrees / 2 * kDegree);
    const double end = cairoAngle(kKnobSweepDegrees / 2 * kDegree);
    const double position = cairoAngle(angle);

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, g.ringWidth);
    // Needs an empty path: cairo_arc draws a line from any current point to the start of its arc.
    // Within this function each stroke or fill clears the path before the next arc.
    cairo_arc(cr, g.cx, g.cy, g.ringRadius, start, end);
    setColour(cr, palette::kKnobTrack);
    cairo_stroke(cr);
    // At the start of the travel there is nothing to light. The test also keeps out smaller
    // angles, because cairo_arc adds full turns to an end angle below its start and would light
    // almost the whole ring.
    if (position > start) {
        cairo_arc(cr, g.cx, g.cy, g.ringRadius, start, position);
        setColour(cr, ringColour);
        cairo_stroke(cr);
    }

    // Body: a drop shadow, then a dome lit from the upper left, then a thin dark rim.
    cairo_arc(cr, g.cx, g.cy + 0.6, g.bodyRadius + 0.8, 0, 2 * M_PI);
    setColour(cr, 0x000000, 0.55);
    cairo_fill(cr);
    cairo_pattern_t* dome = cairo_pattern_create_radial(g.cx - g.bodyRadius * 0.35, g.cy - g.bodyRadius * 0.45, 0.0,
                                                        g.cx, g.cy, g.bodyRadius);
    addColourStop(dome, 0.0, 0x70767f);
    addColourStop(dome, 0.55, 0x3b3f46);
    addColourStop(dome, 1.0, 0x1e2024);
    cairo_arc(cr, g.cx, g.cy, g.bodyRadius, 0, 2 * M_PI);
    cairo_set_source(cr, dome);
    // Keeps the circle as the current path, so the rim below is stroked along the same outline.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this one can be dropped as soon as
    // the source is set.
    cairo_pattern_destroy(dome);
    cairo_set_line_width(cr, 0.8);
    setColour(cr, 0x0a0b0c);
    cairo_stroke(cr);

    // Pointer: a bright line from near the centre to the rim, with a dark edge to stand out.
    const double dx = std::sin(angle), dy = -std::cos(angle);
    // Uses the knob angle directly, not the Cairo one: with y growing downwards, angle 0 gives (0,
    // -1), straight up. Stopping 0.9 short of the body's edge leaves room for the round cap.
    const double inner = g.bodyRadius * 0.22, outer = g.bodyRadius - 0.9;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, g.cx + dx * inner, g.cy + dy * inner);
    cairo_line_to(cr, g.cx + dx * outer, g.cy + dy * outer);
    cairo_set_line_width(cr, g.pointerWidth + 1.2);
    setColour(cr, 0x000000, 0.5);
    // The wide dark line goes first and keeps the path; the narrower bright line then covers its
    // middle, leaving 0.6 px of dark on either side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, g.pointerWidth);
    setColour(cr, palette::kPointer);
    cairo_stroke(cr);
}

void triangle(cairo_t* cr, double cx, double cy, double size, double directionX, double directionY) {
    // An isosceles triangle pointing along (directionX, directionY), centred at (cx, cy).
    const double h = size * 0.5, w = size * 0.55;
    const double px = -directionY, py = directionX;
    cairo_move_to(cr, cx + directionX * h, cy + directionY * h);
    cairo_line_to(cr, cx - directionX * h + px * w, cy - directionY * h + py * w);
    cairo_line_to(cr, cx - directionX * h - px * w, cy - directionY * h - py * w);
    cairo_close_path(cr);
}

// A lit symbol gets a soft halo of its own colour behind it.
void glowFill(cairo_t* cr, uint32_t colour) {
    // Works on the path the caller has just built and uses it up. The halo is a stroke 2 px wide,
    // so 1 px shows outside the shape while the solid fill covers the inner half. Save and restore
    // keep the width, join and colour from leaking out, but they do not cover the path.
    cairo_save(cr);
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, colour, 0.3);
    cairo_stroke_preserve(cr);
    setColour(cr, colour);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The four waveform symbols, one cycle across (x, y, width, height).
void waveformPath(cairo_t* cr, int shape, double x, double y, double width, double height) {
    const double top = y, bottom = y + height, middle = y + height / 2;
    switch (shape) {
        case 0:  // sine
            // 41 points make 40 straight segments. The sine is subtracted because y grows
            // downwards: at i = 10, t is 0.25 and the point lies on the top edge.
            for (int i = 0; i <= 40; ++i) {
                const double t = i / 40.0;
                const double py = middle - std::sin(2 * M_PI * t) * height / 2;
                if (i == 0) {
                    cairo_move_to(cr, x, py);
                } else {
                    cairo_line_to(cr, x + t * width, py);
                }
            }
            break;
        case 2:  // saw, rising ramps
            // Two ramps, each taking half the width, with a vertical drop after each.
            cairo_move_to(cr, x, bottom);
            cairo_line_to(cr, x + width * 0.5, top);
            cairo_line_to(cr, x + width * 0.5, bottom);
            cairo_line_to(cr, x + width, top);
            cairo_line_to(cr, x + width, bottom);
            break;
        default: {  // pulse (1), a quarter of the cycle high, or square
            // Shapes 1 and 3 differ only in where the high part ends. Across a width of 21, the
            // pulse falls after 5.25 and the square after 10.5. Both end with a rise at the right
            // edge, where the next cycle would begin.
            const double edge = x + width * (shape == 1 ? 0.25 : 0.5);
            cairo_move_to(cr, x, bottom);
            cairo_line_to(cr, x, top);
            cairo_line_to(cr, edge, top);
            cairo_line_to(cr, edge, bottom);
            cairo_line_to(cr, x + width, bottom);
            cairo_line_to(cr, x + width, top);
            break;
        }
    }
}

}  // namespace

// Spreads the frames evenly over the sweep, centred on 12 o'clock, in radians. Dividing by frames
// - 1 makes the last frame reach the end exactly: with 80 frames, frame 0 gives -0.5 of the sweep
// and frame 79 gives +0.5. A single frame would divide by zero, so it is put at the start.
double knobAngle(int frame, int frames) {
    const double value = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0.0;
    return (value - 0.5) * kKnobSweepDegrees * kDegree;
}

// Draws with the frame's top left corner at (0, 0), as the other frame functions here do, so
// placing a frame within the stacked bitmap is up to the caller. The width serves as the knob's
// size, which needs square frames: 1920 / 80 = 24 for a width of 24.
void drawKnob(cairo_t* cr, const BitmapSpec& spec, int frame) {
    knobAt(cr, knobGeometry(0, 0, spec.width), spec.colour, knobAngle(frame, spec.frames));
}

void drawWaveformSwitch(cairo_t* cr, const BitmapSpec& spec, int frame) {
    const double size = spec.frameHeight();
    // Four detents over the middle of the knob's travel: sine, pulse, saw, square.
    const double detent = (-75.0 + 50.0 * frame) * kDegree;
    // The knob fills a square as high as the frame, at the left; the rest of the width is for the
    // window. With 67 by 32 frames the window runs from x = 35 to 66 and from y = 4 to 28.
    const KnobGeometry g = knobGeometry(0, 0, size);
    knobAt(cr, g, spec.colour, detent);
    cairo_set_line_width(cr, 1.0);
    // Marks the four detents across the ring's width, on top of the lit part, with the current one
    // in white. The angles must follow the same formula as the detent above, or the pointer and
    // its mark drift apart.
    for (int i = 0; i < 4; ++i) {
        const double a = (-75.0 + 50.0 * i) * kDegree;
        const double r1 = g.ringRadius - g.ringWidth / 2, r2 = g.ringRadius + g.ringWidth / 2;
        cairo_move_to(cr, g.cx + std::sin(a) * r1, g.cy - std::cos(a) * r1);
        cairo_line_to(cr, g.cx + std::sin(a) * r2, g.cy - std::cos(a) * r2);
        setColour(cr, i == frame ? 0xffffff : 0x5a5f68);
        cairo_stroke(cr);
    }

    // The symbol window: dark glass with a recessed edge and the waveform glowing in it.
    const double wx = size + 3, wy = 4, ww = spec.width - wx - 1, wh = size - 8;
    // One pixel larger on each side than the glass drawn next, so only a border of it remains
    // visible.
    roundedRect(cr, wx - 1, wy - 1, ww + 2, wh + 2, 3);
    setColour(cr, 0x3a3e45);
    cairo_fill(cr);
    roundedRect(cr, wx, wy, ww, wh, 2.5);
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, wy, 0, wy + wh);
    addColourStop(glass, 0.0, 0x050506);
    addColourStop(glass, 1.0, 0x15140e);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    cairo_set_line_width(cr, 0.6);
    setColour(cr, spec.colour, 0.18);
    // The extra half pixel centres this faint zero line within one pixel row; on an edge it would
    // blur over two.
    cairo_move_to(cr, wx + 3, wy + wh / 2 + 0.5);
    cairo_line_to(cr, wx + ww - 3, wy + wh / 2 + 0.5);
    cairo_stroke(cr);

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The frame number is also the shape number, so the order of the detents and the cases in
    // waveformPath must agree. The margin of 5 keeps the halo, 1.75 px to each side of the line,
    // inside the glass.
    waveformPath(cr, frame, wx + 5, wy + 5, ww - 10, wh - 10);
    cairo_set_line_width(cr, 3.5);
    setColour(cr, spec.colour, 0.22);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColour(cr, shade(spec.colour, 0.35));
    cairo_stroke(cr);
}

void drawSliderTrack(cairo_t* cr, const BitmapSpec& spec) {
    const double w = spec.width, h = spec.height;
    // The handle's centre travels from 6.5 to w - 6.5; ticks mark tenths of that travel.
    const double first = 6.5, last = w - 6.5;
    cairo_set_line_width(cr, 1.0);
    // Eleven ticks at both edges, longer and brighter at the ends and the middle.
    for (int i = 0; i <= 10; ++i) {
        // Whole pixel plus a half, so a 1 px line fills exactly one column. At width 227 the
        // travel is 214: tick 1 lies at 27.9 and is drawn at 28.5. The 6.5 is half the 13 px
        // handle, so the two must change together.
        const double x = std::round(first + (last - first) * i / 10.0) + 0.5;
        const double len = (i % 5 == 0) ? 4.0 : 2.5;
        setColour(cr, i % 5 == 0 ? palette::kScale : shade(palette::kScale, -0.35));
        cairo_move_to(cr, x, 1.0);
        cairo_line_to(cr, x, 1.0 + len);
        cairo_move_to(cr, x, h - 1.0);
        cairo_line_to(cr, x, h - 1.0 - len);
        cairo_stroke(cr);
    }
    roundedRect(cr, 3, h / 2 - 2.5, w - 6, 5, 2.5);
    setColour(cr, 0x060607);
    cairo_fill(cr);
    // A faint highlight along the groove's lower edge makes it look cut into the panel.
    cairo_move_to(cr, 5, h / 2 + 2.5);
    cairo_line_to(cr, w - 5, h / 2 + 2.5);
    setColour(cr, 0xffffff, 0.12);
    cairo_stroke(cr);
}

void drawSliderHandle(cairo_t* cr, const BitmapSpec& spec) {
    const double w = spec.width, h = spec.height;
    roundedRect(cr, 0, 0, w, h, 2);
    setColour(cr, 0x050506);
    cairo_fill(cr);
    cairo_pattern_t* cap = cairo_pattern_create_linear(0, 0, w, 0);
    addColourStop(cap, 0.0, 0x6c717a);
    addColourStop(cap, 0.45, 0x4a4e56);
    addColourStop(cap, 1.0, 0x2a2d32);
    roundedRect(cr, 1, 1, w - 2, h - 2, 1.5);
    cairo_set_source(cr, cap);
    cairo_fill(cr);
    cairo_pattern_destroy(cap);
    cairo_set_line_width(cr, 1.0);
    // Two grip lines near the top and two near the bottom, mirrored: 4.5, 6.5, 13.5 and 15.5 for a
    // height of 20.
    for (double y : {4.5, 6.5, h - 6.5, h - 4.5}) {
        cairo_move_to(cr, 3, y);
        cairo_line_to(cr, w - 3, y);
        setColour(cr, 0x000000, 0.35);
        cairo_stroke(cr);
    }
    // The index line across the middle.
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, w / 2, 3);
    cairo_line_to(cr, w / 2, h - 3);
    setColour(cr, palette::kAccent);
    cairo_stroke(cr);
}

void drawLamp(cairo_t* cr, const BitmapSpec& spec, int frame) {
    const double w = spec.width, h = spec.frameHeight();
    const bool lit = frame == 1;
    roundedRect(cr, 0, 0, w, h, 2.5);
    setColour(cr, 0x060607);
    cairo_fill(cr);
    // The bright centre sits 1 px above the middle. The outer radius is half the width, so the
    // falloff is fitted to the wider side of the lens.
    cairo_pattern_t* lens = cairo_pattern_create_radial(w / 2, h / 2 - 1, 0.5, w / 2, h / 2, w / 2);
    if (lit) {
        addColourStop(lens, 0.0, shade(spec.colour, 0.75));
        addColourStop(lens, 0.45, spec.colour);
        addColourStop(lens, 1.0, shade(spec.colour, -0.35));
    } else {
        addColourStop(lens, 0.0, shade(spec.colour, -0.6));
        addColourStop(lens, 1.0, shade(spec.colour, -0.82));
    }
    roundedRect(cr, 1, 1, w - 2, h - 2, 2);
    cairo_set_source(cr, lens);
    cairo_fill(cr);
    cairo_pattern_destroy(lens);
    // A glint on the lens.
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, 3, 2.5);
    cairo_line_to(cr, w - 3, 2.5);
    setColour(cr, 0xffffff, lit ? 0.5 : 0.12);
    cairo_stroke(cr);
}

void drawModeButton(cairo_t* cr, const BitmapSpec& spec, int frame) {
    const double w = spec.width, h = spec.frameHeight();
    // The face stays raised in both frames, since the frame tells which arrow is lit and not
    // whether the button is down.
    buttonFace(cr, 0, 0, w, h, false);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, 0x000000, 0.4);
    cairo_move_to(cr, 4, std::round(h / 2) + 0.5);
    cairo_line_to(cr, w - 4, std::round(h / 2) + 0.5);
    cairo_stroke(cr);
    for (int arrow = 0; arrow < 2; ++arrow) {
        const bool up = arrow == 0;
        // The path is built anew for each arrow, because either branch below uses it up.
        triangle(cr, w / 2, up ? h * 0.27 : h * 0.73, 9, 0, up ? -1 : 1);
        if (arrow == frame) {
            glowFill(cr, palette::kLit);
        } else {
            setColour(cr, 0x1a1b1e);
            cairo_fill(cr);
        }
    }
}

void drawFilterTypeButton(cairo_t* cr, const BitmapSpec& spec, int frame) {
    const double w = spec.width, h = spec.frameHeight();
    buttonFace(cr, 0, 0, w, h, false);
    const double half = std::round(w / 2);
    for (int side = 0; side < 2; ++side) {
        const bool lit = side == frame;
        // Each half is half - 1 wide inside the 1 px edge: at width 50 they cover 1 to 25 and 25
        // to 49, with captions centred at 13 and 37.
        const double x = side == 0 ? 1 : half;
        if (lit) {
            cairo_rectangle(cr, x, 1, half - 1, h - 2);
            setColour(cr, palette::kLit, 0.16);
            cairo_fill(cr);
        }
        selectFont(cr, Face::CondensedBold, 7);
        setColour(cr, lit ? palette::kLit : 0x6e737b);
        drawText(cr, side == 0 ? "LOW" : "HIGH", x + (half - 1) / 2, h / 2 + 2.5, 0.5);
    }
    // Drawn last so that the divider lies over the tint of the lit half.
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, half + 0.5, 1);
    cairo_line_to(cr, half + 0.5, h - 1);
    setColour(cr, 0x0a0b0c);
    cairo_stroke(cr);
}

void drawArrowButton(cairo_t* cr, const BitmapSpec& spec, int frame, bool pointsLeft) {
    const double w = spec.width, h = spec.frameHeight();
    const bool pressed = frame == 1;
    buttonFace(cr, 0, 0, w, h, pressed);
    // The half pixel towards the tip offsets the triangle's heavier base; pressing moves it half a
    // pixel down with the face.
    triangle(cr, w / 2 + (pointsLeft ? -0.5 : 0.5), h / 2 + (pressed ? 0.5 : 0), 7, pointsLeft ? -1 : 1, 0);
    if (pressed) {
        glowFill(cr, palette::kLit);
    } else {
        setColour(cr, palette::kButtonText);
        cairo_fill(cr);
    }
}

void drawTextButton(cairo_t* cr, const BitmapSpec& spec, int frame) {
    const double w = spec.width, h = spec.frameHeight();
    const bool pressed = frame == 1;
    buttonFace(cr, 0, 0, w, h, pressed);
    selectFont(cr, Face::CondensedBold, h >= 14 ? 7.5 : 7);
    setColour(cr, pressed ? palette::kLit : palette::kButtonText);
    // The text must not be null, as it is turned into a std::string. Rounding puts the baseline on
    // a whole pixel: a frame height of 15 gives 10, or 11 when pressed.
    drawText(cr, spec.text, w / 2, std::round(h / 2 + 2.5) + (pressed ? 1 : 0), 0.5);
}

void drawGeneratorButton(cairo_t* cr, const BitmapSpec& spec, int frame) {
    const double w = spec.width, h = spec.frameHeight();
    const bool pressed = frame == 1;
    buttonFace(cr, 0, 0, w, h, pressed);
    selectFont(cr, Face::Bold, 7.5);
    setColour(cr, pressed ? palette::kLit : palette::kButtonText);
    // As with the captions, the text must be set and the number drops 1 px when pressed: height 12
    // gives a baseline of 9, then 10.
    drawText(cr, spec.text, w / 2, std::round(h / 2 + 3) + (pressed ? 1 : 0), 0.5);
}

}  // namespace vnx::artwork
