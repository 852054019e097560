// Phase of the plug-in level LFOs (pitch, filter, flanger, chorus): a step 0..4095 of a
// 4096-step cycle taken from the tick count alone, so it carries on across blocks and program
// changes and jumps when the rate changes. Control rate, audio thread.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/Numeric.h"

namespace vnx {

constexpr int32_t kLfoPhaseSteps = 4096;

// trunc(tickCount × stepsPerTick × rate) mod 4096, always in 0..4095. The product is formed left
// to right in double: tickCount × stepsPerTick is exact for any tick count a session reaches and
// the whole product stays finite for any finite rate, so a long session cannot overflow it. A
// negative product wraps like a positive one (floor modulo); a non-finite rate counts as 0.
inline int32_t lfoPhase(int64_t tickCount, double stepsPerTick, float rate) {
    const double product = static_cast<double>(tickCount) * stepsPerTick * static_cast<double>(finiteOrZero(rate));
    double phase = std::fmod(std::trunc(product), static_cast<double>(kLfoPhaseSteps));  // exact
    if (phase < 0.0) {
        phase += kLfoPhaseSteps;
    }
    return static_cast<int32_t>(phase);
}

}  // namespace vnx
