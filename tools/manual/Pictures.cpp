// The manual's pictures: the editor with its sections outlined and numbered, and a spectrogram of
// one note through each proc function, rendered by the plug-in as a host plays it.
#include <cairo.h>
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "FactoryBankSource.h"
#include "Manual.h"
#include "PanelMap.h"
#include "PluginHost.h"
#include "common/ProcFunctions.h"
#include "params/ParameterTable.h"

namespace vnx::manual {

namespace {

namespace fs = std::filesystem;

struct SurfaceDestroyer {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroyer {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroyer>;
using Context = std::unique_ptr<cairo_t, ContextDestroyer>;

void setColour(cairo_t* cr, uint32_t rgb, double alpha = 1.0) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
}

void writePng(cairo_surface_t* surface, const fs::path& path) {
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw ManualError("cannot write " + path.string());
    }
}

// ---- The editor with its sections ----------------------------------------------------------

constexpr uint32_t kOutline = 0xffc040;
constexpr uint32_t kBadgeText = 0x15171c;

void drawEditorMap(const fs::path& editorPicture, const fs::path& output) {
    Surface picture(cairo_image_surface_create_from_png(editorPicture.c_str()));
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
        throw ManualError("cannot read " + editorPicture.string());
    }
    Context cr(cairo_create(picture.get()));
    cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr.get(), 11.0);
    for (const PanelSection& section : panelSections()) {
        const Box& b = section.box;
        const Box& n = section.notch;
        setColour(cr.get(), kOutline);
        cairo_set_line_width(cr.get(), 2.0);
        // The frame's outline one pixel inside it, around the notch where there is one.
        const double left = b.left + 1.0, top = b.top + 1.0, right = b.right - 1.0, bottom = b.bottom - 1.0;
        cairo_move_to(cr.get(), left, top);
        cairo_line_to(cr.get(), right, top);
        cairo_line_to(cr.get(), right, bottom);
        if (n.right > n.left && n.bottom > n.top) {
            cairo_line_to(cr.get(), n.right + 1.0, bottom);
            cairo_line_to(cr.get(), n.right + 1.0, n.top + 1.0);
            cairo_line_to(cr.get(), left, n.top + 1.0);
        } else {
            cairo_line_to(cr.get(), left, bottom);
        }
        cairo_close_path(cr.get());
        cairo_stroke(cr.get());
        // The section's number on a disc at its top right corner, where no title is printed.
        const std::string number = std::to_string(section.number);
        cairo_text_extents_t extents;
        cairo_text_extents(cr.get(), number.c_str(), &extents);
        const double halfWidth = std::max(8.0, extents.width / 2.0 + 4.0);  // a pill for two digits
        const double radius = 8.0;
        const double x = b.right - halfWidth - 3.0;
        const double y = b.top + radius + 3.0;
        cairo_arc(cr.get(), x - halfWidth + radius, y, radius, M_PI / 2.0, 3.0 * M_PI / 2.0);
        cairo_arc(cr.get(), x + halfWidth - radius, y, radius, -M_PI / 2.0, M_PI / 2.0);
        cairo_close_path(cr.get());
        cairo_fill(cr.get());
        setColour(cr.get(), kBadgeText);
        cairo_move_to(cr.get(), x - extents.x_bearing - extents.width / 2.0,
                      y - extents.y_bearing - extents.height / 2.0);
        cairo_show_text(cr.get(), number.c_str());
    }
    writePng(picture.get(), output);
}

// ---- One note through each proc function -----------------------------------------------------

constexpr double kRate = 44100.0;
constexpr int kKey = 45;              // A at 220 Hz: room above it for four octaves of pitch bend
constexpr double kNoteSeconds = 2.0;  // held, then released
constexpr double kRenderSeconds = 2.4;
constexpr int32_t kBlock = 512;

// The factory bank's base patch made plain: one saw pair with the filter out of the way and no
// effects after the voice, the proc envelope rising from nothing to full over the note.
std::array<float, kNumParameters> notePatch(const fs::path& root, int function) {
    const factorybank::ParseResult parsed =
        factorybank::parseFactoryBank(readFile(root / "resources/factory-bank/factory-bank.txt"));
    if (!parsed.ok()) {
        throw ManualError("the factory bank source does not read: " + parsed.error);
    }
    std::array<float, kNumParameters> values = parsed.bank.base;
    values[param::filterBypass] = 1.0f;
    values[param::procFunction] = procFunctionSelector(function);
    values[param::procAmount] = 1.0f;
    values[18] = 0.86f;  // proc attack: about two seconds
    values[20] = 1.0f;   // proc sustain
    values[param::volume] = 0.75f;
    return values;
}

std::vector<float> renderNote(const fs::path& plugin, const std::array<float, kNumParameters>& values) {
    render::PluginHost host(plugin, kRate, kBlock);
    for (int i = 0; i < kNumParameters; ++i) {
        host.setParameter(i, values[static_cast<size_t>(i)]);
    }
    const auto total = static_cast<int32_t>(kRenderSeconds * kRate);
    const auto release = static_cast<int32_t>(kNoteSeconds * kRate);
    std::vector<float> mono;
    std::vector<float> left(kBlock), right(kBlock);
    for (int32_t at = 0; at < total; at += kBlock) {
        std::vector<render::BlockEvent> events;
        if (at == 0) {
            events.push_back({0, {0x90, kKey, 100}});
        }
        if (release >= at && release < at + kBlock) {
            events.push_back({release - at, {0x80, kKey, 0}});
        }
        const double seconds = at / kRate;
        host.process(events, {static_cast<double>(at), 120.0, seconds * 2.0}, left.data(), right.data(), kBlock);
        for (int32_t i = 0; i < kBlock; ++i) {
            mono.push_back(0.5f * (left[static_cast<size_t>(i)] + right[static_cast<size_t>(i)]));
        }
    }
    return mono;
}

// Geometry of a spectrogram picture, in pixels.
constexpr int kPlotWidth = 360;
constexpr int kPlotHeight = 110;
constexpr int kAxisWidth = 30;
constexpr int kCaptionHeight = 16;
constexpr double kLowHz = 50.0;
constexpr double kHighHz = 16000.0;
constexpr int kFftSize = 2048;
constexpr double kFloorDb = -84.0;
constexpr int kShades = 14;  // levels from the floor to the loudest; flat areas keep the files small

// A ramp from the background through violet and red to yellow.
uint32_t shade(int level) {
    static const std::array<uint32_t, 5> kStops = {0x101218, 0x3b1c6b, 0xa3245f, 0xf2703a, 0xfbe36a};
    const double t = static_cast<double>(level) / (kShades - 1) * (kStops.size() - 1);
    const auto i = std::min(static_cast<size_t>(t), kStops.size() - 2);
    const double f = t - static_cast<double>(i);
    uint32_t rgb = 0;
    for (int shift : {16, 8, 0}) {
        const double a = (kStops[i] >> shift) & 0xff;
        const double b = (kStops[i + 1] >> shift) & 0xff;
        rgb |= static_cast<uint32_t>(std::lround(a + (b - a) * f)) << shift;
    }
    return rgb;
}

// Magnitudes in dB below the loudest cell, [column][row].
std::vector<std::vector<double>> spectrogram(const std::vector<float>& audio) {
    std::vector<float> in(kFftSize);
    auto* out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (kFftSize / 2 + 1)));
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(kFftSize, in.data(), out, FFTW_ESTIMATE);
    std::vector<double> window(kFftSize);
    for (int i = 0; i < kFftSize; ++i) {
        window[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (kFftSize - 1));
    }
    const double hop = static_cast<double>(audio.size() - kFftSize) / (kPlotWidth - 1);
    std::vector<std::vector<double>> cells(kPlotWidth, std::vector<double>(kPlotHeight));
    double loudest = 1e-12;
    for (int column = 0; column < kPlotWidth; ++column) {
        const auto start = static_cast<size_t>(column * hop);
        for (int i = 0; i < kFftSize; ++i) {
            in[static_cast<size_t>(i)] =
                static_cast<float>(audio[start + static_cast<size_t>(i)] * window[static_cast<size_t>(i)]);
        }
        fftwf_execute(plan);
        for (int row = 0; row < kPlotHeight; ++row) {
            // The strongest bin between this row's edges (at least the nearest bin).
            const double binHz = kRate / kFftSize;
            const double lowHz = kLowHz * std::pow(kHighHz / kLowHz, 1.0 - (row + 1.0) / kPlotHeight);
            const double highHz = kLowHz * std::pow(kHighHz / kLowHz, 1.0 - static_cast<double>(row) / kPlotHeight);
            int first = static_cast<int>(std::lround(lowHz / binHz));
            int last = std::max(first, static_cast<int>(std::lround(highHz / binHz)) - 1);
            double power = 0.0;
            for (int bin = first; bin <= last; ++bin) {
                const double re = out[bin][0];
                const double im = out[bin][1];
                power = std::max(power, re * re + im * im);
            }
            cells[static_cast<size_t>(column)][static_cast<size_t>(row)] = power;
            loudest = std::max(loudest, power);
        }
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    for (auto& column : cells) {
        for (double& cell : column) {
            cell = 10.0 * std::log10(std::max(cell, 1e-30) / loudest);
        }
    }
    return cells;
}

void drawSpectrogram(const std::vector<float>& audio, int function, const fs::path& output) {
    const auto cells = spectrogram(audio);
    const int width = kAxisWidth + kPlotWidth;
    const int height = kCaptionHeight + kPlotHeight;
    Surface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    Context cr(cairo_create(picture.get()));
    setColour(cr.get(), shade(0));
    cairo_paint(cr.get());

    for (int column = 0; column < kPlotWidth; ++column) {
        for (int row = 0; row < kPlotHeight; ++row) {
            const double db = cells[static_cast<size_t>(column)][static_cast<size_t>(row)];
            const int level = std::clamp(static_cast<int>((db - kFloorDb) / -kFloorDb * kShades), 0, kShades - 1);
            setColour(cr.get(), shade(level));
            cairo_rectangle(cr.get(), kAxisWidth + column, kCaptionHeight + row, 1, 1);
            cairo_fill(cr.get());
        }
    }

    cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), 9.0);
    setColour(cr.get(), 0x9aa0ad);
    for (const auto& [hz, text] : {std::pair{100.0, "100"}, std::pair{1000.0, "1k"}, std::pair{10000.0, "10k"}}) {
        const double y = kCaptionHeight + kPlotHeight * (1.0 - std::log(hz / kLowHz) / std::log(kHighHz / kLowHz));
        cairo_rectangle(cr.get(), kAxisWidth - 4, std::floor(y), 4, 1);
        cairo_fill(cr.get());
        cairo_move_to(cr.get(), 2, std::floor(y) + 3);
        cairo_show_text(cr.get(), text);
    }
    setColour(cr.get(), 0xd4d8e0);
    cairo_set_font_size(cr.get(), 10.0);
    const std::string caption = std::to_string(function) + " " + kProcFunctionNames[static_cast<size_t>(function - 1)];
    cairo_move_to(cr.get(), kAxisWidth, 11);
    cairo_show_text(cr.get(), caption.c_str());
    cairo_move_to(cr.get(), width - 78, 11);
    cairo_show_text(cr.get(), "0 to 2.4 s, Hz");
    writePng(picture.get(), output);
}

}  // namespace

void drawPictures(const fs::path& root, const fs::path& plugin, const fs::path& folder) {
    fs::create_directories(folder);
    const std::vector<std::string> names = pictureNames();
    drawEditorMap(root / "docs/editor.png", folder / names.front());
    for (int n = 1; n <= kProcFunctions; ++n) {
        try {
            drawSpectrogram(renderNote(plugin, notePatch(root, n)), n, folder / names[static_cast<size_t>(n)]);
        } catch (const render::PluginError& error) {
            throw ManualError(error.what());
        }
    }
}

}  // namespace vnx::manual
