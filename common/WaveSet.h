// Which of the four wave sets an oscillator SHAPE value selects: 0 sine, 1 pulse, 2 saw,
// 3 square. The engine plays that set and the editor's selector pictures it, both by this rule.
#pragma once

#include <algorithm>
#include <cmath>

#include "common/Numeric.h"

namespace vnx {

// The four wave sets in order, and the value the editor's SHAPE selector stores for each (its
// four positions: 0, 1/3, 2/3, 1).
constexpr int kWaveSets = 4;
constexpr float waveSetSelectorValue(int set) {
    return static_cast<float>(set) / static_cast<float>(kWaveSets - 1);
}

// trunc(shape × 3.1) limited to 0..3: below 1/3.1 the sine, from 1/3.1 the pulse, from 2/3.1 the
// saw, from 3/3.1 the square. A value out of range selects the nearer end, NaN the sine.
inline int waveSetOf(float shape) {
    return static_cast<int>(std::clamp(std::trunc(clampFinite(shape, -1.0f, 2.0f) * 3.1f), 0.0f, 3.0f));
}

}  // namespace vnx
