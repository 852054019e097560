// The band-pass banks of the proc functions: three or six constant-peak band-passes on the
// same input, each band's centre and gain linear in one control value u.
#pragma once

#include <array>

#include "common/Lanes.h"

namespace vnx {

constexpr int kMaxBands = 6;

// A constant-peak band-pass (0 dB at the centre, Q = D / 2) as a trapezoidal state-variable
// filter: the same response as the cookbook biquad with alpha = sin(w) / D, but its two states
// are integrator states whose energy never grows when the coefficients change. A biquad's output
// history, read with another band's coefficients, can be amplified many times over; switching
// functions or moving the modulation quickly pumped such bands up to overflow.
// T is float (one voice) or lanes (voices side by side).
template <class T>
struct BandCoefficientsOf {
    T a1{};  // 1 / (1 + g (g + k)), g = tan(π F / S)
    T a2{};  // g · a1
    T a3{};  // g · a2
    T k{};   // 1 / Q = 2 / D, also the band output's gain
};
using BandCoefficients = BandCoefficientsOf<float>;

template <class T>
struct BandStateOf {
    T ic1{};
    T ic2{};

    // One frame of input s; d is the denormal offset.
    T step(const BandCoefficientsOf<T>& c, T s, T d) {
        const T v3 = s - ic2;
        const T v1 = c.a1 * ic1 + c.a2 * v3;
        const T v2 = ic2 + c.a2 * ic1 + c.a3 * v3;
        ic1 = 2.0f * v1 - ic1 + d;
        ic2 = 2.0f * v2 - ic2 + d;
        return c.k * v1;
    }
};
using BandState = BandStateOf<float>;

// A value a + b·u.
struct Linear {
    float a;
    float b;
    float at(float u) const { return a + b * u; }
};

struct BankDesign {
    int function;  // proc function number
    int bands;     // 3 or 6
    float d;       // bandwidth divisor (Q = d / 2)
    std::array<Linear, kMaxBands> frequency;
    std::array<Linear, kMaxBands> gain;
};

// The design of a band function (5–9, 10, 12–15, 21–24), or null.
const BankDesign* bankDesignFor(int function);

// Coefficients of a band centred on frequency Hz at sampleRate. The centre is kept between
// 1 Hz and 0.45 · sampleRate: at 0 Hz or the Nyquist frequency the band would be unstable.
BandCoefficients bandPass(float frequency, float d, float sampleRate);

}  // namespace vnx
