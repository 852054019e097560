// How the output effects treat the plain float inputs they are handed: host values are
// nominally 0..1, but nothing stops a host from sending NaN or 1e30.
#pragma once

#include "common/Numeric.h"

namespace vnx {

// v limited to lo..hi, a non-finite v counting as 0 first (so +inf gives 0, not hi). Used where
// an input moves an index or sets a coefficient of a recursion; lo ≤ 0 ≤ hi.
inline float limitInput(float v, float lo, float hi) {
    return clampFinite(finiteOrZero(v), lo, hi);
}

}  // namespace vnx
