#include "instrument/effects/EchoSync.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/Numeric.h"
#include "instrument/effects/EchoDelay.h"

namespace vnx {

int32_t freeEchoLength(float timeValue) {
    return static_cast<int32_t>(static_cast<float>(delayCapacity) * clampFinite(timeValue, 0.0f, 1.0f));
}

int32_t echoBaseLength(double tempoBpm, float sampleRate) {
    const double tempo = std::isfinite(tempoBpm) && tempoBpm > 0.0 ? tempoBpm : 120.0;
    // A tempo near 0 can overflow the quotient; the largest double then stands in for infinity
    // and the halving below still ends (after at most about a thousand steps).
    double beat = 60.0 / tempo * static_cast<double>(finiteOrZero(sampleRate));
    if (!(beat > 0.0)) {
        return 0;
    }
    beat = std::trunc(std::min(beat, std::numeric_limits<double>::max()));
    // trunc(b / 2) in double equals integer halving: exact below 2^53, and above it every
    // double is an even integer.
    while (beat >= delayCapacity) {
        beat = std::trunc(beat / 2.0);
    }
    return static_cast<int32_t>(beat);
}

int32_t syncedEchoLength(int32_t base, float timeValue) {
    const int32_t beat = std::clamp(base, 0, delayCapacity - 1);
    const float t = finiteOrZero(timeValue);
    constexpr float kLowerBounds[] = {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f};
    int32_t divisor = 1;
    for (const float bound : kLowerBounds) {
        if (t >= bound) {
            return beat / divisor;
        }
        divisor *= 2;
    }
    return beat / divisor;  // 128
}

}  // namespace vnx
