/*
 * Renders one bitmap of the kit as a vertical strip of equally tall frames and returns it with
 * three bytes a pixel, in the order red, green, blue. For each frame renderBitmap moves the
 * origin, clips, scales and paints a base colour, then drawFrame picks the drawing routine by the
 * kind of bitmap. The finished cairo surface is flushed and unpacked into the image. A cairo error
 * ends in an exception, so no partly drawn image is returned.
 */
#include <cstring>
#include <memory>
#include <stdexcept>

#include "Artwork.h"
#include "Draw.h"

namespace vnx::artwork {

namespace {

// The panel and slider kinds take no frame number, so their frames would all look alike.
void drawFrame(cairo_t* cr, const BitmapSpec& spec, int frame) {
    switch (spec.kind) {
        case Kind::Panel:
            drawPanel(cr);
            break;
        case Kind::Knob:
            drawKnob(cr, spec, frame);
            break;
        case Kind::WaveformSwitch:
            drawWaveformSwitch(cr, spec, frame);
            break;
        case Kind::SliderTrack:
            drawSliderTrack(cr, spec);
            break;
        case Kind::SliderHandle:
            drawSliderHandle(cr, spec);
            break;
        case Kind::Lamp:
            drawLamp(cr, spec, frame);
            break;
        case Kind::ModeButton:
            drawModeButton(cr, spec, frame);
            break;
        case Kind::FilterTypeButton:
            drawFilterTypeButton(cr, spec, frame);
            break;
        case Kind::ArrowLeft:
            drawArrowButton(cr, spec, frame, true);
            break;
        case Kind::ArrowRight:
            drawArrowButton(cr, spec, frame, false);
            break;
        case Kind::TextButton:
            drawTextButton(cr, spec, frame);
            break;
        case Kind::GeneratorButton:
            drawGeneratorButton(cr, spec, frame);
            break;
    }
}

}  // namespace

Image renderBitmap(const BitmapSpec& spec, int scalePercent) {
    const int width = scaledLength(spec.width, scalePercent);
    // One frame is scaled first and then multiplied, so each frame starts on a whole pixel row and
    // has the same height, however the scaled length is rounded.
    const int frameHeight = scaledLength(spec.frameHeight(), scalePercent);
    const int height = frameHeight * spec.frames;
    const double scale = scalePercent / 100.0;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), &cairo_destroy);
    cairo_t* cr = context.get();
    // cairo_create returns a context in an error state rather than null, also when the surface
    // could not be made, so this one check covers both.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo: cannot draw bitmap " + std::to_string(spec.id));
    }

    for (int frame = 0; frame < spec.frames; ++frame) {
        cairo_save(cr);
        // Offset and clip are set before the scale and so count in output pixels. The clip keeps a
        // frame's strokes out of its neighbours.
        cairo_translate(cr, 0, frame * frameHeight);
        cairo_rectangle(cr, 0, 0, width, frameHeight);
        cairo_clip(cr);
        // The frame is drawn in frame pixels; at scale 1 this is no change at all.
        if (scalePercent != 100) {
            cairo_scale(cr, scale, scale);
        }
        // Every control sits on the section fill; the panel paints its own ground.
        setColour(cr, palette::kSectionFill);
        cairo_paint(cr);
        drawFrame(cr, spec, frame);
        cairo_restore(cr);
    }
    // Cairo keeps the first error and ignores later drawing, so one check after the loop is
    // enough.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo: " + std::string(cairo_status_to_string(cairo_status(cr))));
    }

    cairo_surface_flush(surface.get());
    Image image{width, height, {}};
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            // A pixel is a 32-bit value in native byte order, so shifting works on either
            // endianness: 0x25282d gives 0x25, 0x28, 0x2d. Rows are stepped by the stride, which
            // may exceed width * 4.
            std::memcpy(&pixel, data + static_cast<size_t>(y) * stride + x * 4, 4);
            uint8_t* out = &image.rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = static_cast<uint8_t>(pixel >> 16);
            out[1] = static_cast<uint8_t>(pixel >> 8);
            out[2] = static_cast<uint8_t>(pixel);
        }
    }
    return image;
}

}  // namespace vnx::artwork
