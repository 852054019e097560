// How loud a rendering is, the one measure the sound tests compare: the power mean of the
// 100 ms blocks within 20 dB of the loudest block, over both channels, after a 16 kHz low-pass
// (so that what lies above the band every host rate carries does not count), in dB relative to
// full scale (a full-scale sine reads -3 dB). The gate measures a pluck or a drum while it
// sounds, not its silence afterwards.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/PluginRunner.h"

namespace vnx::test {

struct Loudness {
    bool finite = true;          // no NaN or infinity anywhere
    double peak = 0.0;           // highest sample magnitude before the low-pass, full scale 1
    double loudnessDb = -400.0;  // gated power mean below 16 kHz, dB relative to full scale
};

namespace loudness_detail {

// A second-order low-pass section (cookbook), in double.
struct LowPass {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    LowPass(double frequency, double q, double rate) {
        const double w = 2.0 * std::numbers::pi * frequency / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 - std::cos(w)) / 2.0 / a0;
        b1 = (1.0 - std::cos(w)) / a0;
        b2 = b0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Two sections with these Q values make a fourth-order Butterworth low-pass.
constexpr double kCutoffHz = 16000.0;
constexpr double kQ1 = 0.5412;
constexpr double kQ2 = 1.3066;
constexpr double kGatePower = 0.01;  // -20 dB

}  // namespace loudness_detail

// audio at rate Hz; a rendering with a NaN or infinity reports finite = false and nothing else.
inline Loudness measureLoudness(const Stereo& audio, double rate) {
    using loudness_detail::LowPass;
    Loudness m;
    std::vector<double> power;
    LowPass l1(loudness_detail::kCutoffHz, loudness_detail::kQ1, rate);
    LowPass l2(loudness_detail::kCutoffHz, loudness_detail::kQ2, rate);
    LowPass r1(loudness_detail::kCutoffHz, loudness_detail::kQ1, rate);
    LowPass r2(loudness_detail::kCutoffHz, loudness_detail::kQ2, rate);
    const size_t block = static_cast<size_t>(rate / 10.0);
    double sum = 0.0;
    for (size_t i = 0; i < audio.left.size(); ++i) {
        const float l = audio.left[i];
        const float r = audio.right[i];
        if (!std::isfinite(l) || !std::isfinite(r)) {
            m.finite = false;
            return m;
        }
        m.peak = std::max({m.peak, static_cast<double>(std::fabs(l)), static_cast<double>(std::fabs(r))});
        const double bl = l2.step(l1.step(l));
        const double br = r2.step(r1.step(r));
        sum += bl * bl + br * br;
        if ((i + 1) % block == 0) {
            power.push_back(sum / (2.0 * static_cast<double>(block)));
            sum = 0.0;
        }
    }
    if (power.empty()) {
        return m;
    }
    const double loudest = *std::max_element(power.begin(), power.end());
    double gated = 0.0;
    int counted = 0;
    for (double p : power) {
        if (p >= loudest * loudness_detail::kGatePower && p > 0.0) {
            gated += p;
            ++counted;
        }
    }
    m.loudnessDb = counted > 0 ? 10.0 * std::log10(gated / counted) : -400.0;
    return m;
}

}  // namespace vnx::test
