// The exponential curve shared by every parameter mapping: 4096 constant entries,
// entry i = (2^(12·i/4096) − 1) / 4096 rounded to six decimals.
#pragma once

#include <array>

namespace vnx {

constexpr int kCurveTableSize = 4096;

// Process-wide and constant; filled before the first plug-in is created.
extern const std::array<float, kCurveTableSize> curveTable;

// Entry trunc(x·4095), the index limited to 0..4095; a non-finite x reads entry 0.
float curveOf(float x);

// curveOf mirrored about 0.5: 0.5 ± 0.5·curveOf(2·|x − 0.5|).
float bipolarCurveOf(float x);

}  // namespace vnx
