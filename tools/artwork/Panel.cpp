// The background: ground, nameplate, section frames, labels, scales, wells and the maker mark.
#include <cmath>
#include <string>
#include <vector>

#include "Artwork.h"
#include "BackgroundLayout.h"
#include "Draw.h"

namespace vnx::artwork {

namespace {

// Serves both as a position and, in roundedPolygon, as a unit direction from a corner along one of
// its edges.
struct Point {
    double x, y;
};

// A closed polygon with every corner rounded by `radius` (corners are right angles here).
void roundedPolygon(cairo_t* cr, const std::vector<Point>& points, double radius) {
    // Adding n before taking the remainder keeps the index of the previous point from wrapping
    // below zero: with n = 4 and i = 0 it gives 3. Neighbouring points must differ, since the edge
    // lengths are divisors below, and each edge must be at least 2 * radius long or the curves of
    // its two corners overlap.
    const size_t n = points.size();
    constexpr double kappa = 0.5523;  // cubic approximation of a quarter circle
    for (size_t i = 0; i < n; ++i) {
        const Point& p = points[i];
        const Point& a = points[(i + n - 1) % n];
        const Point& b = points[(i + 1) % n];
        const double la = std::hypot(a.x - p.x, a.y - p.y), lb = std::hypot(b.x - p.x, b.y - p.y);
        // u and v point from the corner to its previous and next neighbour, so the same arithmetic
        // rounds convex corners and the inner corner of a notch, whichever way the outline turns.
        const Point u{(a.x - p.x) / la, (a.y - p.y) / la}, v{(b.x - p.x) / lb, (b.y - p.y) / lb};
        const Point from{p.x + u.x * radius, p.y + u.y * radius};
        const Point to{p.x + v.x * radius, p.y + v.y * radius};
        if (i == 0) {
            cairo_move_to(cr, from.x, from.y);
        } else {
            cairo_line_to(cr, from.x, from.y);
        }
        // The curve starts and ends `radius` from the corner, and its control points lie k from
        // it. For radius 4, k is 4 * 0.4477 = 1.79, which leaves handles of 2.21 px, or 4 * kappa.
        const double k = radius * (1 - kappa);
        cairo_curve_to(cr, p.x + u.x * k, p.y + u.y * k, p.x + v.x * k, p.y + v.y * k, to.x, to.y);
    }
    // Closing the path draws the last straight edge, from the end of the last corner's curve back
    // to the start of the first one.
    cairo_close_path(cr);
}

// The outline of a section, inset by `inset` (0.5 puts a 1 px line on whole pixels).
void sectionPath(cairo_t* cr, const Section& s, double inset) {
    // The inset moves each side towards the inside of the section, so the same function serves the
    // fill at 0 and the border at 0.5.
    const double l = s.box.left + inset, t = s.box.top + inset;
    const double r = s.box.right - inset, b = s.box.bottom - inset;
    if (s.notch.empty()) {
        roundedPolygon(cr, {{l, t}, {r, t}, {r, b}, {l, b}}, 4);
        return;
    }
    // The notch is outside the section, so insetting the outline makes the notch grow: with right
    // 354 and top 108, an inset of 0.5 gives 354.5 and 107.5. Its left and bottom are not read,
    // because the cut is taken to reach the bottom-left corner of the box.
    const double nr = s.notch.right + inset, nt = s.notch.top - inset;
    roundedPolygon(cr, {{l, t}, {r, t}, {r, b}, {nr, b}, {nr, nt}, {l, nt}}, 4);
}

// Covers the whole panel, so it has to run before everything else that drawPanel paints.
void drawGround(cairo_t* cr) {
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, kPanelHeight);
    addColourStop(ground, 0.0, palette::kPanelTop);
    addColourStop(ground, 1.0, palette::kPanelBottom);
    cairo_rectangle(cr, 0, 0, kPanelWidth, kPanelHeight);
    cairo_set_source(cr, ground);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this only gives up the one from the
    // create call.
    cairo_pattern_destroy(ground);
    // A bright top edge and a dark bottom edge make the panel read as one plate.
    cairo_set_line_width(cr, 1.0);
    setColour(cr, 0xffffff, 0.10);
    // A 1 px line centred on y = 0.5 fills exactly the first pixel row. On a whole coordinate it
    // would be smeared over two rows at half strength.
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, kPanelWidth, 0.5);
    cairo_stroke(cr);
    setColour(cr, 0x000000, 0.6);
    cairo_move_to(cr, 0, kPanelHeight - 0.5);
    cairo_line_to(cr, kPanelWidth, kPanelHeight - 0.5);
    cairo_stroke(cr);
}

// The gradient's inner circle lies 1.5 px up and left of the centre, which puts the highlight
// there as if the light came from that side.
void drawScrew(cairo_t* cr, double cx, double cy) {
    cairo_pattern_t* head = cairo_pattern_create_radial(cx - 1.5, cy - 1.5, 0.3, cx, cy, 4.5);
    addColourStop(head, 0.0, 0x8a9099);
    addColourStop(head, 1.0, 0x2a2d32);
    cairo_arc(cr, cx, cy, 4.5, 0, 2 * M_PI);
    cairo_set_source(cr, head);
    // Preserving the path lets the rim be stroked along the same circle. The stroke is centred on
    // radius 4.5, so the head reaches 4.9 px from its centre.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(head);
    cairo_set_line_width(cr, 0.8);
    setColour(cr, 0x0a0b0c);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, cx - 3, cy + 1.2);
    cairo_line_to(cr, cx + 3, cy - 1.2);
    setColour(cr, 0x15161a);
    cairo_stroke(cr);
}

// Draws the name twice, first a dark copy one pixel down and right, then the light one over it, so
// that the dark copy remains as a shadow.
void drawNameplate(cairo_t* cr) {
    selectFont(cr, Face::Bold, 22);
    const std::string name = "Varnoxel";
    setColour(cr, 0x000000, 0.6);
    drawText(cr, name, 45, 30, 0.0, 0.6);
    setColour(cr, 0xeef0f3);
    drawText(cr, name, 44, 29, 0.0, 0.6);
    // Measured while the bold 22 face is selected and with the tracking used to draw the name.
    // Both the accent bar and the start of the next text depend on it, so changing the name moves
    // them along.
    const double after = 44 + textWidth(cr, name, 0.6);
    // An accent bar under the name's end, then the line of the instrument's kind.
    cairo_rectangle(cr, 44, 33, after - 44, 1.5);
    setColour(cr, palette::kAccent);
    cairo_fill(cr);
    selectFont(cr, Face::Condensed, 8);
    setColour(cr, palette::kScale);
    drawText(cr, "POLYPHONIC SYNTHESIZER", after + 10, 29, 0.0, 1.4);
    selectFont(cr, Face::Condensed, 8);
    // The alignment of 1.0 makes the text end at x = 722 rather than start there, so a longer text
    // grows to the left.
    drawText(cr, "VST 2 INSTRUMENT", 722, 29, 1.0, 1.4);
}

// The maker's mark: three bars of rising height inside a ring, the name spaced out beneath.
void drawMakerMark(cairo_t* cr) {
    const Rect& plate = kMakerPlate;
    // Half a pixel in on each side, so the 1 px border stroked along this path lies on whole
    // pixels just inside the plate.
    roundedRect(cr, plate.left + 0.5, plate.top + 0.5, plate.width() - 1, plate.height() - 1, 4);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, plate.top, 0, plate.bottom);
    addColourStop(face, 0.0, 0x25282d);
    addColourStop(face, 1.0, 0x1a1c1f);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, palette::kSectionShade);
    cairo_stroke(cr);

    // The ring's centre is fixed from the top of the plate while the two lines of text are placed
    // from its bottom. A change of plate height therefore alters the gap between them.
    const double cx = plate.centreX(), cy = plate.top + 38;
    cairo_set_line_width(cr, 2.5);
    cairo_arc(cr, cx, cy, 20, 0, 2 * M_PI);
    setColour(cr, 0xc9ced6);
    cairo_stroke(cr);
    // The ring's tail, down and to the right, as a Q carries it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The tail starts about 15.6 px from the centre, inside the ring of radius 20, and ends about
    // 29.7 px out, so it crosses the ring.
    cairo_move_to(cr, cx + 11, cy + 11);
    cairo_line_to(cr, cx + 21, cy + 21);
    cairo_stroke(cr);
    // Heights are 9, 15 and 21, and left edges are cx - 8, cx - 1.5 and cx + 5. Subtracting the
    // height from cy + 10 gives the bars a common base line, and the last one takes the accent
    // colour.
    for (int i = 0; i < 3; ++i) {
        const double height = 9 + 6 * i;
        const double x = cx - 8 + 6.5 * i;
        roundedRect(cr, x, cy + 10 - height, 3.5, height, 1);
        setColour(cr, i == 2 ? palette::kAccent : 0xc9ced6);
        cairo_fill(cr);
    }
    selectFont(cr, Face::Bold, 11);
    setColour(cr, 0xc9ced6);
    drawText(cr, "QRT", cx, plate.bottom - 14, 0.5, 4.0);
    selectFont(cr, Face::Condensed, 6.5);
    setColour(cr, palette::kScale);
    drawText(cr, "SOUND INSTRUMENTS", cx, plate.bottom - 5, 0.5, 1.2);
}

// Engraved slots: dark cuts with a lit lower lip.
void drawGrille(cairo_t* cr) {
    const Rect& g = kGrille;
    constexpr int kSlots = 6;
    // The cast keeps the fraction of the pitch, which integer division would drop, leaving a gap
    // at the bottom of the grille.
    const double pitch = g.height() / static_cast<double>(kSlots);
    for (int i = 0; i < kSlots; ++i) {
        // Each slot is placed from the top and then rounded, so edges stay sharp and rounding
        // errors do not add up. A height of 40 gives offsets 0, 7, 13, 20, 27 and 33.
        const double y = std::round(g.top + i * pitch);
        roundedRect(cr, g.left, y, g.width(), 3, 1.5);
        setColour(cr, 0x08090a);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.0);
        // The lip fills the pixel row directly under the 3 px slot and stops 2 px short at both
        // ends, where the slot is rounded off.
        cairo_move_to(cr, g.left + 2, y + 3.5);
        cairo_line_to(cr, g.right - 2, y + 3.5);
        setColour(cr, 0xffffff, 0.07);
        cairo_stroke(cr);
    }
}

// Paints from back to front: the fill covers the shadow except for the strip that sticks out below
// and to the right, and the border goes over the edge of the fill.
void drawSection(cairo_t* cr, const Section& s) {
    // A dark shadow one pixel down-right, the flat fill, and a thin lighter border.
    cairo_save(cr);
    // The shift is enclosed by save and restore, so it moves only the shadow and not the fill,
    // border and title that follow.
    cairo_translate(cr, 1, 1);
    sectionPath(cr, s, 0.0);
    setColour(cr, 0x000000, 0.45);
    cairo_fill(cr);
    cairo_restore(cr);
    sectionPath(cr, s, 0.0);
    setColour(cr, palette::kSectionFill);
    cairo_fill(cr);
    sectionPath(cr, s, 0.5);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, palette::kSectionBorder);
    cairo_stroke(cr);

    selectFont(cr, Face::CondensedBold, 8);
    setColour(cr, palette::kTitle);
    const double titleX = s.box.left + 7, baseline = s.box.top + 11;
    drawText(cr, s.title, titleX, baseline, 0.0, 0.9);
    // Uses the title's font and tracking, so the rule begins 5 px after the last letter whatever
    // the title is.
    const double ruleFrom = titleX + textWidth(cr, s.title, 0.9) + 5;
    const double ruleTo = s.box.right - 7;
    // The rule is left out when no more than 4 px remain for it. In a box from 654 to 722 the
    // title starts at 661 and the rule would end at 715, so a title 45 px wide or more gets none.
    if (ruleTo > ruleFrom + 4) {
        cairo_set_line_width(cr, 1.0);
        setColour(cr, palette::kTitleRule);
        cairo_move_to(cr, ruleFrom, baseline - 2.5);
        cairo_line_to(cr, ruleTo, baseline - 2.5);
        cairo_stroke(cr);
    }
}

// The lines are centred half a pixel outside the rectangle, so they take up the pixels around it
// and leave its own area to the black fill.
void drawWell(cairo_t* cr, const Rect& r) {
    // One pixel outside the kit's black box: shadow above and left, a glint below and right.
    cairo_set_line_width(cr, 1.0);
    setColour(cr, 0x000000, 0.8);
    cairo_move_to(cr, r.left - 0.5, r.bottom);
    cairo_line_to(cr, r.left - 0.5, r.top - 0.5);
    cairo_line_to(cr, r.right, r.top - 0.5);
    cairo_stroke(cr);
    setColour(cr, 0x50555e);
    cairo_move_to(cr, r.right + 0.5, r.top);
    cairo_line_to(cr, r.right + 0.5, r.bottom + 0.5);
    // Running on to left - 1 gives the bottom-left corner pixel to the glint, as the shadow line
    // stops at the bottom edge.
    cairo_line_to(cr, r.left - 1, r.bottom + 0.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    setColour(cr, 0x000000);
    cairo_fill(cr);
}

void drawLabel(cairo_t* cr, const Marking& c) {
    // Has to come before the std::string is built, which must not be given a null pointer.
    if (!c.label || c.place == Place::None) {
        return;
    }
    const std::string text = c.label;
    // Only a single digit counts as a number and gets the larger bold face: "2" does, "10" would
    // not.
    const bool number = text.size() == 1 && text[0] >= '0' && text[0] <= '9';
    selectFont(cr, number ? Face::Bold : Face::CondensedBold, number ? 9 : 7);
    setColour(cr, number ? palette::kScale : palette::kLabel);
    const double tracking = 0.0;
    const Rect& r = c.rect();
    // The coordinates are text baselines, so a label below needs 8 px to clear the control where
    // one above needs only 4. Beside a control the baseline drops under the centre by about half
    // the letter height: a digit left of a control from 106 to 138 has centre 122, and 125.5
    // rounds to 126. The nudge is added after rounding.
    switch (c.place) {
        case Place::Above:
            drawText(cr, text, r.centreX(), r.top - 4 + c.nudge, 0.5, tracking);
            break;
        case Place::Below:
            drawText(cr, text, r.centreX(), r.bottom + 8 + c.nudge, 0.5, tracking);
            break;
        case Place::Left:
            drawText(cr, text, r.left - 4, std::round(r.centreY() + (number ? 3.5 : 2.5)) + c.nudge, 1.0, tracking);
            break;
        case Place::Right:
            drawText(cr, text, r.right + 4, std::round(r.centreY() + 2.5) + c.nudge, 0.0, tracking);
            break;
        case Place::None:
            break;
    }
}

// The low and high marks sit under the two ends of the knob's ring.
void drawScale(cairo_t* cr, const ScaleMarks& s) {
    const Rect& knob = panelControl(s.knob).rect;
    // The marks are centred at 72 % of the half width on either side: a knob 32 px wide puts them
    // 11.52 px from its centre.
    const double half = knob.width() / 2.0;
    const double offset = half * 0.72;
    selectFont(cr, Face::Condensed, 6.5);
    setColour(cr, palette::kScale);
    const double baseline = knob.bottom + 7;
    drawText(cr, s.low, knob.centreX() - offset, baseline, 0.5);
    drawText(cr, s.high, knob.centreX() + offset, baseline, 0.5);
}

}  // namespace

// Later calls paint over earlier ones, so the order matters: ground, then section frames, then
// what is printed on them. Wells and labels come after all sections, or a frame's fill would hide
// them.
void drawPanel(cairo_t* cr) {
    drawGround(cr);
    for (double x : {12.0, kPanelWidth - 12.0}) {
        for (double y : {12.0, kPanelHeight - 12.0}) {
            drawScrew(cr, x, y);
        }
    }
    drawNameplate(cr);
    for (const Section& s : kSections) {
        drawSection(cr, s);
    }
    drawMakerMark(cr);
    drawGrille(cr);
    for (const Marking& c : kMarkings) {
        // The well goes first so that its lines and black fill cannot cut into the label.
        if (c.well()) {
            drawWell(cr, c.rect());
        }
        drawLabel(cr, c);
    }
    // Only the label of this extra entry is drawn; it never gets a well.
    drawLabel(cr, kOscillatorRow1);
    for (const ScaleMarks& s : kScales) {
        drawScale(cr, s);
    }
}

}  // namespace vnx::artwork
