#include "engine/WaveData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vnx {

namespace {

struct SampleLayout {
    int32_t rootKey;
    int32_t loopLength;
};

// Loop lengths bind the data file: every recording holds a whole number of cycles in its loop.
constexpr std::array<SampleLayout, kWaveSamples> kLayout{{
    {57, 99223},  // sine
    {45, 97859},
    {57, 98645},
    {69, 98786},
    {81, 99022},
    {93, 99126},  // pulse
    {45, 97882},
    {57, 98450},
    {69, 98790},
    {81, 70678},
    {93, 99066},  // saw
    {45, 97856},
    {57, 98645},
    {69, 98991},
    {81, 99115},
    {93, 99098},  // square
}};

void makeSine(int16_t* data) {
    // 440 Hz at 44100 Hz, the phase kept in single precision as the recording is defined.
    float phase = 0.0f;
    for (int32_t j = 0; j < kWaveFrames; ++j) {
        data[j] = static_cast<int16_t>(std::trunc(std::sin(2.0 * std::numbers::pi * phase) * 5300.0));
        phase += 0.009977324f;
        if (phase >= 1.0f) {
            phase -= 1.0f;
        }
    }
}

}  // namespace

WaveBank::WaveBank(const std::vector<int16_t>& recordings)
    : WaveBank([&recordings](int16_t* samples, size_t count) {
          const size_t n = std::min(recordings.size(), count);
          std::copy_n(recordings.begin(), n, samples);
          return n;
      }) {}

WaveBank::WaveBank(const std::function<size_t(int16_t*, size_t)>& read, int)
    : data_(new int16_t[static_cast<size_t>(kWaveSamples) * kWaveFrames]) {
    // Sine, recordings, then zeros for what is missing: every sample written once.
    makeSine(data_.get());
    const size_t count = std::min(read(data_.get() + kWaveFrames, kRecordingFrames), kRecordingFrames);
    std::fill(data_.get() + kWaveFrames + count, data_.get() + kWaveFrames + kRecordingFrames, int16_t{0});
    for (int s = 0; s < kWaveSamples; ++s) {
        samples_[s] = {data_.get() + static_cast<size_t>(s) * kWaveFrames, kWaveRate, kLayout[s].loopLength,
                       kLayout[s].rootKey};
    }
}

}  // namespace vnx
