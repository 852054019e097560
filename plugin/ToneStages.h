// The fixed tone stages of the output chain and the key-zone glide. Plain state, audio thread.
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

// Two one-pole stages that glide the key-zone value; k is the glide coefficient (0..1).
struct ZoneGlide {
    float z1 = 0.0f;
    float z2 = 0.0f;

    void clearIfNonFinite() {
        if (!std::isfinite(z1) || !std::isfinite(z2)) {
            *this = ZoneGlide{};
        }
    }

    float step(float target, float k) {
        z1 = k * z1 + (1.0f - k) * target;
        z2 = k * z2 + (1.0f - k) * z1;
        return z2;
    }
};

}  // namespace vnx
