// The lane operations that need x86 instructions by name, for the widths the translation unit
// is compiled for: SSE (4 lanes) always, AVX (8) and AVX-512 (16) where the unit enables them.
// Included by Lanes.h.
#pragma once

#include <immintrin.h>

#include <cmath>

namespace vnx {

// Whether any lane of a mask is set.
template <IntLanes M>
inline bool anyLane(M m) {
    if constexpr (sizeof(M) == 16) {
        return _mm_movemask_ps(reinterpret_cast<__m128>(m)) != 0;
    }
#if defined(__AVX__)
    else if constexpr (sizeof(M) == 32) {
        return _mm256_movemask_ps(reinterpret_cast<__m256>(m)) != 0;
    }
#endif
#if defined(__AVX512F__)
    else if constexpr (sizeof(M) == 64) {
        const __m512i v = reinterpret_cast<__m512i>(m);
        return _mm512_test_epi32_mask(v, v) != 0;
    }
#endif
    else {
        static_assert(sizeof(M) == 16, "this width needs its instruction set enabled in the unit");
        return false;
    }
}

// The square root of each lane, correctly rounded as std::sqrt is.
template <FloatLanes T>
inline T sqrtOf(T x) {
    if constexpr (sizeof(T) == 16) {
        return reinterpret_cast<T>(_mm_sqrt_ps(reinterpret_cast<__m128>(x)));
    }
#if defined(__AVX__)
    else if constexpr (sizeof(T) == 32) {
        return reinterpret_cast<T>(_mm256_sqrt_ps(reinterpret_cast<__m256>(x)));
    }
#endif
#if defined(__AVX512F__)
    else if constexpr (sizeof(T) == 64) {
        // The masked form with every lane set: the plain one starts from an undefined register,
        // which the compiler's uninitialised-use check takes for a fault.
        const __m512 v = reinterpret_cast<__m512>(x);
        return reinterpret_cast<T>(_mm512_mask_sqrt_ps(v, static_cast<__mmask16>(0xFFFF), v));
    }
#endif
    else {
        static_assert(sizeof(T) == 16, "this width needs its instruction set enabled in the unit");
        return x;
    }
}

}  // namespace vnx
