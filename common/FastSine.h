// sin(x) for the audio path's oscillators, one voice or several at once (see Lanes.h): about
// 2e-7 from the true value for |x| up to a few thousand, and the same bits in every lane form.
#pragma once

#include <bit>
#include <cstdint>

#include "common/Lanes.h"

namespace vnx {

namespace sine_detail {
inline float flipSignWhereOdd(float r, float rounded) {
    const uint32_t odd = std::bit_cast<uint32_t>(rounded) << 31;
    return std::bit_cast<float>(std::bit_cast<uint32_t>(r) ^ odd);
}
template <FloatLanes T>
inline T flipSignWhereOdd(T r, T rounded) {
    const MaskOf<T> odd = reinterpret_cast<MaskOf<T>>(rounded) << 31;
    return reinterpret_cast<T>(reinterpret_cast<MaskOf<T>>(r) ^ odd);
}
}  // namespace sine_detail

template <class T>
inline T sine(T x) {
    // k = x/π rounded to the nearest integer: adding 1.5 · 2^23 leaves k in the low mantissa bits.
    constexpr float kInversePi = 0.318309886183790671f;
    constexpr float kRound = 12582912.0f;
    const T rounded = x * kInversePi + kRound;
    const T k = rounded - kRound;
    // r = x − k·π with π in four parts, each product exact for the k that occur.
    T r = x - k * 3.140625f;
    r = r - k * 9.670257568359375e-4f;
    r = r - k * 6.2771141529083251953e-7f;
    r = r - k * 1.2154201256553420762e-10f;
    // sin(x) = ±sin(r), r within ±π/2; odd Taylor terms to r^11 (error below 6e-8 there).
    const T s = r * r;
    T u = s * -2.50521084e-8f + 2.75573192e-6f;
    u = u * s - 1.98412698e-4f;
    u = u * s + 8.33333333e-3f;
    u = u * s - 0.166666667f;
    r = r + r * s * u;
    return sine_detail::flipSignWhereOdd(r, rounded);
}

}  // namespace vnx
