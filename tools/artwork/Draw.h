// Cairo helpers shared by the drawing of every bitmap kind: colours, shapes and small type.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace vnx::artwork {

// The panel's palette, 0xRRGGBB. Control bitmaps sit on the section fill, so that a control
// drawn over the background shows no seam.
namespace palette {
constexpr uint32_t kPanelTop = 0x2c2f35;
constexpr uint32_t kPanelBottom = 0x17181b;
constexpr uint32_t kSectionFill = 0x1f2125;
constexpr uint32_t kSectionBorder = 0x474c55;
constexpr uint32_t kSectionShade = 0x0d0e10;
constexpr uint32_t kTitle = 0xe6e9ee;
constexpr uint32_t kTitleRule = 0x3a3e46;
constexpr uint32_t kLabel = 0xb4bac4;
constexpr uint32_t kScale = 0x868c96;
constexpr uint32_t kAccent = 0xf4c430;
constexpr uint32_t kKnobTrack = 0x0b0c0e;
constexpr uint32_t kPointer = 0xfafafa;
constexpr uint32_t kButtonFace = 0x3a3e45;
constexpr uint32_t kButtonFacePressed = 0x26292e;
constexpr uint32_t kButtonText = 0xdfe3e8;
constexpr uint32_t kLit = 0xffb42a;
}  // namespace palette

void setColour(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
// A colour moved towards white (amount > 0) or black (amount < 0), amount in -1..1.
uint32_t shade(uint32_t rgb, double amount);
void addColourStop(cairo_pattern_t* pattern, double offset, uint32_t rgb, double alpha = 1.0);

void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius);

enum class Face { Regular, Bold, Condensed, CondensedBold };
// Small type: sizes in px, hinted for legibility at 6 to 9 px.
void selectFont(cairo_t* cr, Face face, double size);
double textWidth(cairo_t* cr, const std::string& text, double tracking = 0.0);
// Draws `text` with its baseline at y; `anchor` 0 = left edge at x, 0.5 = centred, 1 = right.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double anchor, double tracking = 0.0);

// A raised button face filling the rectangle; pressed sinks it and darkens it.
void buttonFace(cairo_t* cr, double x, double y, double width, double height, bool pressed);

}  // namespace vnx::artwork
