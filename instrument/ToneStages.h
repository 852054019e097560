// The fixed tone stages of the output chain. Plain state, audio thread.
#pragma once

#include <cmath>

namespace vnx {

// Adds a fifth of the signal twice low-passed near 64 Hz.
struct BassBoost {
    float lp1 = 0.0f;
    float lp2 = 0.0f;

    bool isFinite() const { return std::isfinite(lp1) && std::isfinite(lp2); }

    // a = 1 − 400 / sample rate, b = 1 − a; d is the denormal offset.
    float step(float x, float a, float b, float d) {
        lp1 = a * lp1 + d + b * x;
        lp2 = a * lp2 + d + b * lp1;
        return x + 0.2f * lp2;
    }
};

// High-pass near 80 Hz that removes any DC the voices leave.
struct DcBlocker {
    float xPrev = 0.0f;
    float yPrev = 0.0f;

    bool isFinite() const { return std::isfinite(xPrev) && std::isfinite(yPrev); }

    // c = 1 − 160π / sample rate.
    float step(float x, float c) {
        const float y = (x - xPrev) + c * yPrev;
        xPrev = x;
        yPrev = y;
        return y;
    }
};

}  // namespace vnx
