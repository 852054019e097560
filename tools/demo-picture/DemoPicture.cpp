/*
 * Puts a waveform panel with a caption on top of a spectrogram image and writes both as one PNG.
 * makeDemoPicture opens the WAV, takes the picture's width from the spectrogram, and has WavReader
 * reduce the samples to columns that fit it. drawPanel then draws one lane per channel, and the
 * spectrogram is copied in below. Failures in reading, drawing or writing are thrown as
 * PictureError, and the owning pointers release the files and cairo objects on every way out.
 */
#include "DemoPicture.h"

#include <cairo.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Layout.h"
#include "Waveform.h"

namespace vnx::picture {

namespace {

// Bounds the memory used for reading whatever the length of the file: a stereo chunk holds 16384
// floats.
constexpr sf_count_t kChunkFrames = 8192;

// Lets unique_ptr close the file; it is not called for a null handle, as after a failed open.
struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
struct SurfaceDestroyer {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroyer {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroyer>;
using Context = std::unique_ptr<cairo_t, ContextDestroyer>;

// Colours as 0xRRGGBB.
constexpr uint32_t kBackground = 0x14161b;
constexpr uint32_t kFrame = 0x474d59;
constexpr uint32_t kCentreLine = 0x2b303a;
constexpr uint32_t kWave = 0x8fd0ff;
constexpr uint32_t kCaption = 0xd4d8e0;
constexpr uint32_t kLaneLabel = 0x6b7280;

void setColour(cairo_t* cr, uint32_t rgb) {
    // Cairo takes components from 0 to 1, so 0x8fd0ff becomes about 0.561, 0.816 and 1.0.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

// The WAV is opened before anything else is loaded, so a bad input is reported first.
class WavReader {
public:
    explicit WavReader(const std::filesystem::path& path) : path_(path) {
        file_.reset(sf_open(path.c_str(), SFM_READ, &info_));
        // Without a handle, sf_strerror(nullptr) reports why the last open failed.
        if (!file_)
            throw PictureError("cannot read " + path.string() + ": " + sf_strerror(nullptr));
    }

    int channels() const { return info_.channels; }
    double seconds(int64_t frames) const {
        // A sample rate of zero gives 0 seconds instead of a division by zero; 22050 frames at
        // 44100 Hz give 0.5.
        return info_.samplerate > 0 ? static_cast<double>(frames) / info_.samplerate : 0.0;
    }

    // Reads the file through to its end and does not rewind, so it can be used once per reader.
    Waveform reduce(int columns) {
        WaveformReducer reducer(info_.channels, info_.frames, columns);
        std::vector<float> chunk(static_cast<size_t>(kChunkFrames * info_.channels));
        sf_count_t got;
        // The call counts frames, not samples, hence the factor of the channel count for the span.
        // The last chunk is usually shorter, and only the part just read is passed on.
        while ((got = sf_readf_float(file_.get(), chunk.data(), kChunkFrames)) > 0)
            reducer.add(std::span<const float>(chunk.data(), static_cast<size_t>(got * info_.channels)));
        // A result of zero means either the end of the file or a failure, and only the error code
        // tells them apart.
        if (sf_error(file_.get()) != SF_ERR_NO_ERROR)
            throw PictureError("cannot read " + path_.string() + ": " + sf_strerror(file_.get()));
        return reducer.result();
    }

private:
    std::filesystem::path path_;
    // Zeroed because libsndfile expects the format field to be 0 when a file is opened for
    // reading.
    SF_INFO info_{};
    std::unique_ptr<SNDFILE, SndfileCloser> file_;
};

// A single lane gets an empty label, which makes drawLane leave out the tag; two lanes are L and
// R, and more are numbered from 1.
std::string laneLabel(int lane, int lanes) {
    if (lanes == 1)
        return {};
    if (lanes == 2)
        return lane == 0 ? "L" : "R";
    return std::to_string(lane + 1);
}

void drawLane(cairo_t* cr, const Box& box, const std::vector<Column>& columns, const std::string& label) {
    const double centre = box.y + box.height / 2.0;
    // A lane 60 px high gives 29 px each way from the centre. The lower bound of 0 keeps a lane
    // under 2 px high from turning the wave upside down.
    const double scale = std::max(0.0, box.height / 2.0 - 1.0);  // full scale stays inside the frame

    setColour(cr, kFrame);
    cairo_set_line_width(cr, 1.0);
    // The outline runs half a pixel outside the box, so the frame takes the ring of pixels around
    // it and none of the wave's.
    cairo_rectangle(cr, box.x - 0.5, box.y - 0.5, box.width + 1.0, box.height + 1.0);
    cairo_stroke(cr);

    setColour(cr, kCentreLine);
    cairo_rectangle(cr, box.x, static_cast<int>(centre), box.width, 1.0);
    cairo_fill(cr);

    // Each column is a bar from its lowest to its highest sample, at least one pixel tall so
    // that silence still shows as a flat line. Overs are clipped to the lane.
    setColour(cr, kWave);
    for (size_t x = 0; x < columns.size() && x < static_cast<size_t>(box.width); ++x) {
        // Y grows downwards, so the highest sample gives the top. With centre 50 and scale 29,
        // samples from -0.25 to 0.5 give 35.5 and 57.25, widened to 35 and 58; silence gives 50 to
        // 51.
        double top = centre - std::clamp(columns[x].high, -1.0f, 1.0f) * scale;
        double bottom = centre - std::clamp(columns[x].low, -1.0f, 1.0f) * scale;
        top = std::floor(top);
        bottom = std::max(std::ceil(bottom), top + 1.0);
        cairo_rectangle(cr, box.x + static_cast<double>(x), top, 1.0, bottom - top);
    }
    // The loop only collects rectangles, and this fills them all at once.
    cairo_fill(cr);

    // The channel tag sits on a patch of background so that a loud channel does not hide it.
    if (!label.empty()) {
        cairo_set_font_size(cr, 10.0);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.c_str(), &extents);
        setColour(cr, kBackground);
        // Has to follow the wave to cover it. The extra 6 px leave 3 on either side of the text.
        cairo_rectangle(cr, box.x, box.y, std::ceil(extents.x_advance) + 6.0, 14.0);
        cairo_fill(cr);
        setColour(cr, kLaneLabel);
        cairo_move_to(cr, box.x + 3.0, box.y + 11.0);
        cairo_show_text(cr, label.c_str());
    }
}

void drawPanel(cairo_t* cr, int width, const Waveform& waveform, const std::string& caption) {
    setColour(cr, kBackground);
    cairo_rectangle(cr, 0, 0, width, kPanelHeight);
    cairo_fill(cr);

    // Selected once for the caption and all lane tags; drawLane sets only a size.
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const int lanes = static_cast<int>(waveform.channels.size());
    for (int lane = 0; lane < lanes; ++lane)
        drawLane(cr, laneBox(width, lane, lanes), waveform.channels[static_cast<size_t>(lane)], laneLabel(lane, lanes));

    setColour(cr, kCaption);
    // Set after the lanes, since a lane with a tag leaves the size at 10.
    cairo_set_font_size(cr, 12.0);
    cairo_move_to(cr, sideMargin(width), 16.0);
    cairo_show_text(cr, caption.c_str());
}

}  // namespace

void makeDemoPicture(const PictureRequest& request) {
    WavReader wav(request.wav);

    Surface spectrogram(cairo_image_surface_create_from_png(request.spectrogram.c_str()));
    // A failed load yields a surface in an error state, not null, so the status must be checked
    // before its size is used.
    if (cairo_status_t status = cairo_surface_status(spectrogram.get()); status != CAIRO_STATUS_SUCCESS) {
        throw PictureError("cannot read spectrogram " + request.spectrogram.string() + ": " +
                           cairo_status_to_string(status));
    }
    const int width = cairo_image_surface_get_width(spectrogram.get());
    const int height = cairo_image_surface_get_height(spectrogram.get());

    const Waveform waveform = wav.reduce(waveformColumns(width));
    const std::string title = request.title ? *request.title : request.wav.filename().string();
    const std::string caption = captionText(title, wav.seconds(waveform.frames), waveform);

    Surface picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, kPanelHeight + height));
    Context cr(cairo_create(picture.get()));
    drawPanel(cr.get(), width, waveform, caption);

    // SOURCE copies the spectrogram's pixels as they are, alpha included.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), spectrogram.get(), 0, kPanelHeight);
    cairo_rectangle(cr.get(), 0, kPanelHeight, width, height);
    cairo_fill(cr.get());

    // Also catches a failure to create the picture surface, which passes into the context's
    // status.
    if (cairo_status_t status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS)
        throw PictureError(std::string("cannot draw the picture: ") + cairo_status_to_string(status));
    cairo_surface_flush(picture.get());
    if (cairo_status_t status = cairo_surface_write_to_png(picture.get(), request.output.c_str());
        status != CAIRO_STATUS_SUCCESS) {
        throw PictureError("cannot write " + request.output.string() + ": " + cairo_status_to_string(status));
    }
}

}  // namespace vnx::picture
