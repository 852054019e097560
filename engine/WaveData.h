// The 16 stored waveform recordings: a sine made here (sample 0) and 15 recordings given by the
// caller from the waveform data file (samples 1..15: pulse, saw and square at five root keys
// each). Read-only once made, so one copy can serve every plug-in instance of the process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vnx {

constexpr int kWaveSamples = 16;
constexpr int32_t kWaveFrames = 99225;
constexpr int32_t kWaveRate = 44100;
// The recordings of the data file: samples 1..15.
constexpr size_t kRecordingFrames = static_cast<size_t>(kWaveSamples - 1) * kWaveFrames;

struct WaveSample {
    const int16_t* data;  // kWaveFrames values
    int32_t sampleRate;
    int32_t loopLength;  // playback wraps after this many frames
    int32_t rootKey;
};

class WaveBank {
public:
    // Frames of the recordings, one after another (kRecordingFrames); what is missing is silent.
    explicit WaveBank(const std::vector<int16_t>& recordings);
    // The same, with read(samples, count) writing up to count frames of the recordings straight
    // into the bank and returning how many it wrote (no copy of 3 MB on the way).
    // (A template, so that WaveBank({}) stays the bank without recordings, not an ambiguity.)
    template <class Read>
    requires std::is_invocable_r_v<size_t, Read, int16_t*, size_t>
    explicit WaveBank(Read read) : WaveBank(std::function<size_t(int16_t*, size_t)>(std::move(read)), 0) {}

    const WaveSample& sample(int index) const { return samples_[index]; }
    // Sample index of wave set 1..3 and zone 0..4.
    static int indexOf(int waveSet, int zone) { return 1 + (waveSet - 1) * 5 + zone; }

private:
    WaveBank(const std::function<size_t(int16_t*, size_t)>& read, int);

    std::unique_ptr<int16_t[]> data_;  // every sample written once, by the constructor
    std::array<WaveSample, kWaveSamples> samples_{};
};

}  // namespace vnx
