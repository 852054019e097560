// Deterministic test signals for the effect stages.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace vnx::test {

// White noise in −0.5..0.5 from a fixed seed, so every run feeds the same samples.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f - 0.5f;
    }

private:
    uint32_t state_;
};

// The non-zero samples of a signal, by index: impulse responses compare as small maps.
inline std::map<int, float> nonZero(const std::vector<float>& signal) {
    std::map<int, float> found;
    for (size_t i = 0; i < signal.size(); ++i) {
        if (signal[i] != 0.0f) {
            found[static_cast<int>(i)] = signal[i];
        }
    }
    return found;
}

}  // namespace vnx::test
