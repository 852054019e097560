// The band-pass banks of the proc functions: three or six constant-peak band-passes on the
// same input, each band's centre and gain linear in one control value u.
#pragma once

#include <array>

namespace vnx {

constexpr int kMaxBands = 6;

// y = b0·s + d + b2·x2 − a1·y1 − a2·y2 (all divided by a0; the b1 term is zero).
struct BandCoefficients {
    float b0 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};

struct BandState {
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;

    float step(const BandCoefficients& c, float s, float d) {
        const float y = c.b0 * s + d + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = s + d;
        y2 = y1;
        y1 = y;
        return y;
    }
};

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
