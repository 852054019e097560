// Small numeric helpers of the audio path.
#pragma once

#include <cmath>
#include <cstdint>

namespace vnx {

// Float to integer rounding toward negative infinity (table, ring and sample indices).
inline int32_t floorToInt(float x) {
    return static_cast<int32_t>(std::floor(x));
}

// A non-finite value becomes 0; everything else passes unchanged.
inline float finiteOrZero(float x) {
    return std::isfinite(x) ? x : 0.0f;
}

// x limited to lo..hi; a non-finite x becomes lo.
inline float clampFinite(float x, float lo, float hi) {
    if (!(x >= lo)) {  // also catches NaN
        return lo;
    }
    return x > hi ? hi : x;
}

}  // namespace vnx
