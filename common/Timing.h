// Control-rate timing: the block loop cuts audio into ticks of 10 ms.
#pragma once

#include <cstdint>

namespace vnx {

// Samples per control tick: trunc(rate / 100), at least 1 so that a tick always advances
// (rates below 100 Hz would otherwise give empty ticks).
inline int32_t controlPeriodFor(float sampleRate) {
    const float period = sampleRate / 100.0f;
    if (!(period >= 1.0f)) {
        return 1;
    }
    if (period > 1.0e6f) {
        return 1000000;
    }
    return static_cast<int32_t>(period);
}

// Index of the control tick a sample clock lies in; the time base of every plug-in LFO.
// The clock is 64 bits wide so that it never wraps in a running session.
inline int64_t tickCountFor(int64_t sampleClock, int32_t controlPeriod) {
    return sampleClock / controlPeriod;
}

}  // namespace vnx
