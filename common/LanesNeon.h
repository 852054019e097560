// The lane operations that need ARM64 NEON instructions by name (4 lanes). Included by Lanes.h.
#pragma once

#include <arm_neon.h>

#include "common/LanesPortable.h"

namespace vnx {

template <IntLanes M>
requires(sizeof(M) == 16) inline bool anyLane(M m) {
    return vmaxvq_u32(vreinterpretq_u32_s32(reinterpret_cast<int32x4_t>(m))) != 0;
}

template <FloatLanes T>
requires(sizeof(T) == 16) inline T sqrtOf(T x) {
    return reinterpret_cast<T>(vsqrtq_f32(reinterpret_cast<float32x4_t>(x)));
}

}  // namespace vnx
