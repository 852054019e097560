// The min/max-per-column reduction behind the waveform panel, and the caption's wording.
#include "Waveform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace vnx::picture {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ReduceCase {
    std::string name;
    int channels;
    int columns;
    std::vector<float> samples;                 // interleaved
    std::vector<std::vector<Column>> expected;  // [channel][column]
    float peak;
    bool hasNaN;
    float tolerance;
};

void PrintTo(const ReduceCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<float> ramp(int frames, float step) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(static_cast<float>(i) * step);
    return samples;
}

// One cycle of a full-scale sine over 400 frames, left channel; the right one is its negative.
std::vector<float> stereoSine() {
    std::vector<float> samples;
    for (int i = 0; i < 400; ++i) {
        float value = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / 400.0));
        samples.push_back(value);
        samples.push_back(-value);
    }
    return samples;
}

const ReduceCase kCases[] = {
    // 10 frames over 3 columns: the columns take frames 0-2, 3-5 and 6-9.
    {"RampSplitsUnevenly", 1, 3, ramp(10, 0.1f), {{{0.0f, 0.2f}, {0.3f, 0.5f}, {0.6f, 0.9f}}}, 0.9f, false, 1e-6f},
    // Each quarter of the cycle lands in its own column; the channels must not mix.
    {"StereoSineKeepsChannelsApart",
     2,
     4,
     stereoSine(),
     {{{0.0f, 1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {-1.0f, 0.0f}},
      {{-1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}}},
     1.0f,
     false,
     0.02f},
    {"SilenceIsFlat",
     2,
     5,
     std::vector<float>(2 * 1000, 0.0f),
     {std::vector<Column>(5), std::vector<Column>(5)},
     0.0f,
     false,
     0.0f},
    {"EmptyIsFlat", 2, 3, {}, {std::vector<Column>(3), std::vector<Column>(3)}, 0.0f, false, 0.0f},
    // 3 frames over 5 columns: column c shows frame c*3/5, so no column is left empty.
    {"FewerFramesThanColumnsStretch",
     1,
     5,
     {0.1f, 0.2f, 0.3f},
     {{{0.1f, 0.1f}, {0.1f, 0.1f}, {0.2f, 0.2f}, {0.2f, 0.2f}, {0.3f, 0.3f}}},
     0.3f,
     false,
     0.0f},
    // NaNs stand in as 0: they widen a column to include 0 and never become the peak.
    {"NaNCountsAsZero",
     2,
     2,
     {0.5f, kNaN, kNaN, kNaN, -0.25f, kNaN, kNaN, -0.75f},
     {{{0.0f, 0.5f}, {-0.25f, 0.0f}}, {{0.0f, 0.0f}, {-0.75f, 0.0f}}},
     0.75f,
     true,
     0.0f},
};

void expectWaveform(const Waveform& got, const ReduceCase& c) {
    ASSERT_EQ(got.channels.size(), c.expected.size());
    for (size_t ch = 0; ch < c.expected.size(); ++ch) {
        ASSERT_EQ(got.channels[ch].size(), c.expected[ch].size()) << "channel " << ch;
        for (size_t x = 0; x < c.expected[ch].size(); ++x) {
            EXPECT_NEAR(got.channels[ch][x].low, c.expected[ch][x].low, c.tolerance)
                << "channel " << ch << " column " << x;
            EXPECT_NEAR(got.channels[ch][x].high, c.expected[ch][x].high, c.tolerance)
                << "channel " << ch << " column " << x;
        }
    }
    EXPECT_NEAR(got.peak, c.peak, c.tolerance);
    EXPECT_EQ(got.hasNaN, c.hasNaN);
    EXPECT_EQ(got.frames, static_cast<int64_t>(c.samples.size()) / c.channels);
}

class DemoPictureReduce : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(DemoPictureReduce, GivesEachColumnItsRange) {
    const ReduceCase& c = GetParam();
    {
        SCOPED_TRACE("whole file at once");
        expectWaveform(reduce(c.samples, c.channels, c.columns), c);
    }
    {
        // The tool feeds the reducer in chunks; a chunk edge must not move a column boundary.
        SCOPED_TRACE("one frame at a time");
        const int64_t frames = static_cast<int64_t>(c.samples.size()) / c.channels;
        WaveformReducer reducer(c.channels, frames, c.columns);
        for (size_t at = 0; at < c.samples.size(); at += static_cast<size_t>(c.channels))
            reducer.add(std::span<const float>(c.samples).subspan(at, static_cast<size_t>(c.channels)));
        expectWaveform(reducer.result(), c);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DemoPictureReduce, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(DemoPictureCaption, ShowsTitleDurationPeakAndNaNWarning) {
    Waveform loud;
    loud.peak = 0.5f;
    EXPECT_EQ(captionText("demo", 2.5, loud), "demo \u00b7 2.50 s \u00b7 peak -6.0 dBFS");

    Waveform broken;  // silent apart from NaNs
    broken.hasNaN = true;
    EXPECT_EQ(captionText("demo", 0.0, broken), "demo \u00b7 0.00 s \u00b7 peak -inf dBFS \u00b7 NaN!");

    struct {
        float peak;
        const char* text;
    } const levels[] = {
        {0.0f, "-inf dBFS"},  {1.0f, "0.0 dBFS"},
        {0.1f, "-20.0 dBFS"}, {0.99999f, "0.0 dBFS"},  // rounds to zero without a minus sign
        {2.0f, "6.0 dBFS"},                            // float files may go over full scale
    };
    for (const auto& level : levels)
        EXPECT_EQ(peakText(level.peak), level.text) << "peak " << level.peak;
}

}  // namespace
}  // namespace vnx::picture
