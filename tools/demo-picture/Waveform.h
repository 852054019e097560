// Waveform reduction for the demo picture: the audio is squeezed to one min/max pair per
// pixel column and channel, plus the peak level for the caption. No drawing here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::picture {

// Lowest and highest sample in one pixel column.
struct Column {
    float low = 0.0f;
    float high = 0.0f;
    bool operator==(const Column&) const = default;
};

struct Waveform {
    std::vector<std::vector<Column>> channels;  // [channel][column]
    float peak = 0.0f;                          // largest |sample|; NaNs count as 0
    bool hasNaN = false;                        // some sample was NaN (drawn as 0)
    int64_t frames = 0;                         // frames that went in
};

// Reduces audio that arrives in pieces. Column c covers frames c*N/C up to, not including,
// (c+1)*N/C (N frames, C columns). With fewer frames than columns a column that would be
// empty takes the frame it starts on, so a short file is stretched rather than gapped.
// Frames past the announced count are ignored; columns never reached stay flat at 0.
class WaveformReducer {
public:
    WaveformReducer(int channels, int64_t frames, int columns);

    // `interleaved` holds whole frames.
    void add(std::span<const float> interleaved);
    Waveform result() const;

private:
    int64_t firstFrame(int64_t column) const { return column * frames_ / columns_; }
    int64_t lastFrame(int64_t column) const;

    int channels_;
    int64_t frames_;
    int64_t columns_;
    int64_t position_ = 0;  // next frame to come
    int64_t cursor_ = 0;    // first column whose range reaches `position_`
    std::vector<std::vector<Column>> extent_;
    std::vector<bool> touched_;
    float peak_ = 0.0f;
    bool hasNaN_ = false;
};

// The whole file at once.
Waveform reduce(std::span<const float> interleaved, int channels, int columns);

// "-6.0 dBFS"; "-inf dBFS" for silence.
std::string peakText(float peak);

// "TITLE · 2.50 s · peak -6.0 dBFS", with " · NaN!" appended when the audio held NaNs.
std::string captionText(std::string_view title, double seconds, const Waveform& waveform);

}  // namespace vnx::picture
