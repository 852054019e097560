// Converts the voices' stereo stream from the rate they are rendered at (44.1 kHz, the rate the
// sound was voiced at) to the host's rate: a windowed-sinc interpolator with a kernel table of
// 128 phases, linear between phases, low-passed below the lower of the two Nyquist frequencies.
// The output lags the input by kHalfWidth + 1 input samples (about 0.75 ms).
//
// Streaming: before producing n output frames the caller pushes inputNeeded(n) input frames; it
// may push them in pieces and pull what outputsReady() allows in between. Output frame k lies at
// input time k · step from the last setRates, however the stream is cut into blocks and pieces:
// the output and the input frame of an event (inputFrameOf) depend only on the frame counts.
// Audio thread only; setRates computes the kernel table (no allocation).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vnx {

class RateConverter {
public:
    static constexpr int kHalfWidth = 32;     // taps on each side of the output time, upsampling
    static constexpr int kMaxHalfWidth = 64;  // downsampling widens the kernel, up to twice
    static constexpr int kPhases = 128;
    static constexpr int kRingSize = 1024;  // input history: a tick (≤ 442 frames) and 2 · kMaxHalfWidth

    // Rates in Hz. Clears the history: the first outputs hear silence before the first input.
    void setRates(double inputRate, double outputRate);
    double inputRate() const { return inputRate_; }
    double outputRate() const { return outputRate_; }

    // Input frames to push before the next n output frames can be pulled.
    int inputNeeded(int n) const;
    // The input frames that the output frames before output frame k (counted since setRates)
    // need: where an event at output frame k lies in the input.
    int64_t inputFrameOf(int64_t k) const;
    // Frames pulled and pushed since setRates.
    int64_t outputFrames() const { return pulled_; }
    int64_t inputFrames() const { return written_; }
    // How many of the next output frames (at most limit) the input pushed so far allows.
    int outputsReady(int limit) const;

    void push(const float* left, const float* right, int n);
    void pull(float* left, float* right, int n);

private:
    float tap(int phase, int i) const { return kernel_[static_cast<size_t>(phase) * kTaps + i]; }

    static constexpr int kTaps = 2 * kMaxHalfWidth;
    double inputRate_ = 0.0;
    double outputRate_ = 0.0;
    double step_ = 1.0;  // input samples per output sample
    int halfWidth_ = kHalfWidth;
    // Input time of output frame k, in input samples since the start.
    double positionOf(int64_t k) const { return static_cast<double>(k) * step_ - (halfWidth_ + 1); }

    int64_t pulled_ = 0;   // output frames pulled since the start
    int64_t written_ = 0;  // input samples pushed since the start
    // Written by setRates before any use: left unset until then, the pages stay untouched in an
    // instance that never converts.
    std::array<float, kRingSize> left_;
    std::array<float, kRingSize> right_;
    // kPhases + 1 rows of 2 · halfWidth taps (tap i weighs input floor(t) − halfWidth + 1 + i).
    std::array<float, (kPhases + 1) * kTaps> kernel_;
};

}  // namespace vnx
