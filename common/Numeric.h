// Small numeric helpers of the audio path.
#pragma once

#include <cmath>
#include <cstdint>

namespace vnx {

// Float to integer rounding toward negative infinity (table, ring and sample indices). A value
// outside the int32 range, or NaN, gives INT32_MIN, as the processor's own conversion does;
// callers still keep their indices in range, this only keeps the conversion itself defined.
inline int32_t floorToInt(float x) {
    const float f = std::floor(x);
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(f);
}

// A non-finite value becomes 0; everything else passes unchanged.
inline float finiteOrZero(float x) {
    return std::isfinite(x) ? x : 0.0f;
}

// Whether every value of a state is finite. For the rare checks after a fault, not per sample.
template <class Range>
bool allFinite(const Range& values) {
    for (float v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// x limited to lo..hi; a non-finite x becomes lo.
inline float clampFinite(float x, float lo, float hi) {
    if (!(x >= lo)) {  // also catches NaN
        return lo;
    }
    return x > hi ? hi : x;
}

}  // namespace vnx
