// The lane operations for any processor, in plain C++ over the compiler's generic vectors: what
// Lanes.h uses where it knows no instruction set, and the fallback of the other widths on ARM64.
// The results are the same as those of the instruction-set forms.
#pragma once

#include <cmath>

namespace vnx {

template <IntLanes M>
inline bool anyLane(M m) {
    int32_t any = 0;
    for (int l = 0; l < static_cast<int>(sizeof(M) / sizeof(int32_t)); ++l) {
        any |= m[l];
    }
    return any != 0;
}

template <FloatLanes T>
inline T sqrtOf(T x) {
    T r;
    for (int l = 0; l < static_cast<int>(sizeof(T) / sizeof(float)); ++l) {
        r[l] = std::sqrt(x[l]);
    }
    return r;
}

}  // namespace vnx
