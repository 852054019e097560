// Renders the editor's bitmaps: each BitmapSpec becomes 24-bit RGB rows, top to bottom, frames
// stacked vertically with frame 0 on top, at each of the editor's scales.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "BitmapTable.h"

namespace vnx::artwork {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes
};

// The scales the editor draws at, in percent. At scale s a bitmap is drawn (not enlarged) with
// every frame ceil(frameHeight * s) rows high and ceil(width * s) wide.
constexpr int kDrawScales[] = {100, 150, 200};
constexpr int scaledLength(int length, int percent) {
    return (length * percent + 99) / 100;
}

Image renderBitmap(const BitmapSpec& spec, int scalePercent = 100);

// One function per kind. Each draws a single frame into (0, 0, spec.width, spec.frameHeight()).
void drawPanel(cairo_t* cr);
void drawKnob(cairo_t* cr, const BitmapSpec& spec, int frame);
void drawWaveformSwitch(cairo_t* cr, const BitmapSpec& spec, int frame);
void drawSliderTrack(cairo_t* cr, const BitmapSpec& spec);
void drawSliderHandle(cairo_t* cr, const BitmapSpec& spec);
void drawLamp(cairo_t* cr, const BitmapSpec& spec, int frame);
void drawModeButton(cairo_t* cr, const BitmapSpec& spec, int frame);
void drawFilterTypeButton(cairo_t* cr, const BitmapSpec& spec, int frame);
void drawArrowButton(cairo_t* cr, const BitmapSpec& spec, int frame, bool pointsLeft);
void drawTextButton(cairo_t* cr, const BitmapSpec& spec, int frame);
void drawGeneratorButton(cairo_t* cr, const BitmapSpec& spec, int frame);

// A knob's pointer angle in radians, clockwise from 12 o'clock: -135° at frame 0, +135° at
// the last frame.
double knobAngle(int frame, int frames);
constexpr double kKnobSweepDegrees = 270.0;

}  // namespace vnx::artwork
