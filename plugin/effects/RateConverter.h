// Converts the voices' stereo stream from the rate they are rendered at (44.1 kHz, the rate the
// sound was voiced at) to the host's rate: a windowed-sinc interpolator with a kernel table of
// 128 phases, linear between phases, low-passed below the lower of the two Nyquist frequencies.
// The output lags the input by kHalfWidth + 1 input samples (about 0.75 ms).
//
// Streaming: before producing n output frames the caller pushes inputNeeded(n) input frames.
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
    // The number of input frames pushed from now on before the input that lines up with output
    // frame offset from now (for timing events given in output frames).
    int64_t inputOffsetOf(int offset) const;

    void push(const float* left, const float* right, int n);
    void pull(float* left, float* right, int n);

private:
    float tap(int phase, int i) const { return kernel_[static_cast<size_t>(phase) * kTaps + i]; }

    static constexpr int kTaps = 2 * kMaxHalfWidth;
    double inputRate_ = 0.0;
    double outputRate_ = 0.0;
    double step_ = 1.0;  // input samples per output sample
    int halfWidth_ = kHalfWidth;
    double position_ = 0.0;  // input time of the next output, in samples since the start
    int64_t written_ = 0;    // input samples pushed since the start
    // Written by setRates before any use: left unset until then, the pages stay untouched in an
    // instance that never converts.
    std::array<float, kRingSize> left_;
    std::array<float, kRingSize> right_;
    // kPhases + 1 rows of 2 · halfWidth taps (tap i weighs input floor(t) − halfWidth + 1 + i).
    std::array<float, (kPhases + 1) * kTaps> kernel_;
};

}  // namespace vnx
