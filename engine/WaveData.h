// The 16 stored waveform recordings: a sine made here (sample 0) and 15 recordings read from the
// waveform data file (samples 1..15: pulse, saw and square at five root keys each).
//
// Read-only once loaded, so one copy per file serves every plug-in instance of the process.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vnx {

constexpr int kWaveSamples = 16;
constexpr int32_t kWaveFrames = 99225;
constexpr int32_t kWaveRate = 44100;

struct WaveSample {
    const int16_t* data;  // kWaveFrames values
    int32_t sampleRate;
    int32_t loopLength;  // playback wraps after this many frames
    int32_t rootKey;
};

class WaveBank {
public:
    // Sample 0 is the sine; samples 1..15 come from file (silent when it is missing or short).
    explicit WaveBank(const std::string& dataFile);

    const WaveSample& sample(int index) const { return samples_[index]; }
    // Sample index of wave set 1..3 and zone 0..4.
    static int indexOf(int waveSet, int zone) { return 1 + (waveSet - 1) * 5 + zone; }

private:
    std::vector<int16_t> data_;
    std::array<WaveSample, kWaveSamples> samples_{};
};

// The bank of a data file, loaded on first request and shared while any instance holds it.
// Called from plug-in construction (the host's GUI thread); may read a file.
std::shared_ptr<const WaveBank> sharedWaveBank(const std::string& dataFile);

}  // namespace vnx
