// The key-zone controller: notes at or below the split key make no sound and set a control
// value that the proc functions scale by. The split key is only touched by note-ons (audio
// thread); the value is also reset by program changes from any thread.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>

namespace vnx {

struct KeyZone {
    int32_t splitKey = 35;  // only ever lowered, an octave at a time
    std::atomic<float> zoneValue{1.0f};
};

// Two one-pole stages that glide the key-zone value once per tick; k is the glide coefficient
// (0..1).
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
