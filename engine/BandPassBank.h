// The band-pass banks of the proc functions: three or six constant-peak band-passes on the
// same input, each band's centre and gain linear in one control value u.
#pragma once

#include <array>

#include "common/Lanes.h"

namespace vnx {

constexpr int kMaxBands = 6;

// y = b0·s + d + b2·x2 − a1·y1 − a2·y2 (all divided by a0; the b1 term is zero).
// T is float (one voice) or Lanes (four voices).
template <class T>
struct BandCoefficientsOf {
    T b0{};
    T b2{};
    T a1{};
    T a2{};
};
using BandCoefficients = BandCoefficientsOf<float>;

template <class T>
struct BandStateOf {
    T x1{};
    T x2{};
    T y1{};
    T y2{};

    T step(const BandCoefficientsOf<T>& c, T s, T d) {
        const T y = c.b0 * s + d + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = s + d;
        y2 = y1;
        y1 = y;
        return y;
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
