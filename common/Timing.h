// Control-rate timing: the instrument renders in control ticks of 10 ms on one grid of the
// sample clock.
#pragma once

#include <cstdint>

namespace vnx {

// Index of the control tick a sample clock lies in; the time base of every plug-in LFO.
// The clock is 64 bits wide so that it never wraps in a running session.
inline int64_t tickCountFor(int64_t sampleClock, int32_t tickFrames) {
    return sampleClock / tickFrames;
}

}  // namespace vnx
