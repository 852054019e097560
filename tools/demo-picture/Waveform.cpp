#include "Waveform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace vnx::picture {

WaveformReducer::WaveformReducer(int channels, int64_t frames, int columns)
    : channels_(channels), frames_(frames), columns_(columns) {
    if (channels < 1 || columns < 1 || frames < 0)
        throw std::invalid_argument("WaveformReducer: needs at least one channel and one column");
    constexpr float kInf = std::numeric_limits<float>::infinity();
    extent_.assign(static_cast<size_t>(channels), std::vector<Column>(static_cast<size_t>(columns), {kInf, -kInf}));
    touched_.assign(static_cast<size_t>(columns), false);
}

int64_t WaveformReducer::lastFrame(int64_t column) const {
    return std::max(firstFrame(column), firstFrame(column + 1) - 1);
}

void WaveformReducer::add(std::span<const float> interleaved) {
    const size_t count = interleaved.size() / static_cast<size_t>(channels_);
    for (size_t i = 0; i < count && position_ < frames_; ++i, ++position_) {
        const float* frame = interleaved.data() + i * static_cast<size_t>(channels_);
        for (int ch = 0; ch < channels_; ++ch) {
            float value = frame[ch];
            if (std::isnan(value)) {
                value = 0.0f;
                hasNaN_ = true;
            }
            peak_ = std::max(peak_, std::fabs(value));
            std::vector<Column>& lane = extent_[static_cast<size_t>(ch)];
            // One column, or several when there are fewer frames than columns.
            for (int64_t c = cursor_; c < columns_ && firstFrame(c) <= position_; ++c) {
                Column& column = lane[static_cast<size_t>(c)];
                column.low = std::min(column.low, value);
                column.high = std::max(column.high, value);
                touched_[static_cast<size_t>(c)] = true;
            }
        }
        while (cursor_ < columns_ && lastFrame(cursor_) <= position_)
            ++cursor_;
    }
}

Waveform WaveformReducer::result() const {
    Waveform waveform;
    waveform.channels = extent_;
    for (auto& lane : waveform.channels) {
        for (size_t c = 0; c < lane.size(); ++c) {
            if (!touched_[c])
                lane[c] = Column{};
        }
    }
    waveform.peak = peak_;
    waveform.hasNaN = hasNaN_;
    waveform.frames = position_;
    return waveform;
}

Waveform reduce(std::span<const float> interleaved, int channels, int columns) {
    if (channels < 1)
        throw std::invalid_argument("reduce: needs at least one channel");
    WaveformReducer reducer(channels, static_cast<int64_t>(interleaved.size()) / channels, columns);
    reducer.add(interleaved);
    return reducer.result();
}

std::string peakText(float peak) {
    if (!(peak > 0.0f))
        return "-inf dBFS";
    if (std::isinf(peak))
        return "+inf dBFS";
    // Rounded first so that a level just under full scale reads "0.0", not "-0.0".
    double tenths = std::round(20.0 * std::log10(static_cast<double>(peak)) * 10.0);
    if (tenths == 0.0)
        tenths = 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", tenths / 10.0);
    return text;
}

std::string captionText(std::string_view title, double seconds, const Waveform& waveform) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.2f s", seconds);
    std::string caption(title);
    if (!caption.empty())
        caption += " \u00b7 ";
    caption += duration;
    caption += " \u00b7 peak " + peakText(waveform.peak);
    if (waveform.hasNaN)
        caption += " \u00b7 NaN!";
    return caption;
}

}  // namespace vnx::picture
