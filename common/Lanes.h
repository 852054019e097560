// Four voices side by side: one SSE register holds the same value of four voices, so one
// instruction advances all four. The helpers below also take a plain float (one voice), so the
// per-frame code is written once and the one-voice form stays readable and testable.
//
// Every helper does the same IEEE single operations in the same order for each lane as the
// one-voice form does, so four voices in lanes give bit-identical samples to one voice at a time.
#pragma once

#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace vnx {

using Lanes = float __attribute__((vector_size(16)));
using LaneInts = int32_t __attribute__((vector_size(16)));      // masks (−1 = true) and indices
using LaneDoubles = double __attribute__((vector_size(32)));    // step counts, exact to 2^53
constexpr int kLaneCount = 4;

// Number of voices a value carries: 1 for float, 4 for Lanes.
template <class T>
constexpr int lanesOf = std::is_same_v<T, float> ? 1 : kLaneCount;

// The type a comparison of two T gives: bool or LaneInts.
template <class T>
using MaskOf = decltype(T{} < T{});
// A 32-bit integer per voice.
template <class T>
using IntOf = std::conditional_t<std::is_same_v<T, float>, int32_t, LaneInts>;
// A wide frame counter per voice.
template <class T>
using CounterOf = std::conditional_t<std::is_same_v<T, float>, int64_t, std::array<int64_t, kLaneCount>>;

template <class T>
constexpr T splat(float v) {
    return T{} + v;
}

// ---- lane access (per-voice code that cannot be done side by side) ---------------------------

inline float laneGet(float x, int) {
    return x;
}
inline float laneGet(Lanes x, int l) {
    return x[l];
}
inline void laneSet(float& x, int, float v) {
    x = v;
}
inline void laneSet(Lanes& x, int l, float v) {
    x[l] = v;
}
inline int32_t laneGet(int32_t x, int) {
    return x;
}
inline void laneSet(int32_t& x, int, int32_t v) {
    x = v;
}
inline int32_t laneGet(LaneInts x, int l) {
    return x[l];
}
inline void laneSet(LaneInts& x, int l, int32_t v) {
    x[l] = v;
}
inline bool maskGet(bool m, int) {
    return m;
}
inline bool maskGet(LaneInts m, int l) {
    return m[l] != 0;
}
inline void maskSet(bool& m, int, bool v) {
    m = v;
}
inline void maskSet(LaneInts& m, int l, bool v) {
    m[l] = v ? -1 : 0;
}
// Frame counters (CounterOf): read with laneGet, changed in place through counterAt.
inline int64_t laneGet(int64_t c, int) {
    return c;
}
inline int64_t laneGet(const std::array<int64_t, kLaneCount>& c, int l) {
    return c[l];
}
inline void laneSet(std::array<int64_t, kLaneCount>& c, int l, int64_t v) {
    c[l] = v;
}
inline int64_t& counterAt(int64_t& c, int) {
    return c;
}
inline int64_t& counterAt(std::array<int64_t, kLaneCount>& c, int l) {
    return c[l];
}

// A value per voice from an array of them. Writing lanes one by one and then reading the vector
// back stalls the load; four values built into a register do not.
template <class T>
inline T fromValues(const float (&v)[kLaneCount]) {
    if constexpr (std::is_same_v<T, float>) {
        return v[0];
    } else {
        return T{v[0], v[1], v[2], v[3]};
    }
}

// ---- masks and selection ---------------------------------------------------------------------

inline bool anyLane(bool m) {
    return m;
}
inline bool anyLane(LaneInts m) {
    return _mm_movemask_ps(reinterpret_cast<__m128>(m)) != 0;
}
inline bool notMask(bool m) {
    return !m;
}
inline LaneInts notMask(LaneInts m) {
    return ~m;
}

// c ? a : b, lane by lane.
inline float select(bool c, float a, float b) {
    return c ? a : b;
}
inline Lanes select(LaneInts c, Lanes a, Lanes b) {
    return c ? a : b;
}
inline int32_t select(bool c, int32_t a, int32_t b) {
    return c ? a : b;
}
inline LaneInts select(LaneInts c, LaneInts a, LaneInts b) {
    return c ? a : b;
}

// std::min, std::max and std::clamp, with their exact behaviour for NaN.
template <class T>
inline T minOf(T a, T b) {
    return select(b < a, b, a);
}
template <class T>
inline T maxOf(T a, T b) {
    return select(a < b, b, a);
}
template <class T>
inline T clampTo(T v, float lo, float hi) {
    return select(v < lo, splat<T>(lo), select(hi < v, splat<T>(hi), v));
}

// Square root (correctly rounded in both forms, so one voice and lanes agree).
inline float sqrtOf(float x) {
    return std::sqrt(x);
}
inline Lanes sqrtOf(Lanes x) {
    return Lanes{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])};
}

// ---- conversions -----------------------------------------------------------------------------

// Truncation toward zero (callers keep the values within the int32 range). Outside it, or for
// NaN, one voice gives INT32_MIN as the lanes' conversion instruction does.
inline int32_t truncToInt(float x) {
    if (!(x > -2147483904.0f && x < 2147483648.0f)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(x);
}
inline LaneInts truncToInt(Lanes x) {
    return __builtin_convertvector(x, LaneInts);
}
inline float toFloat(int32_t i) {
    return static_cast<float>(i);
}
inline Lanes toFloat(LaneInts i) {
    return __builtin_convertvector(i, Lanes);
}
// The low 16 bits as a signed value.
inline int32_t signExtend16(int32_t i) {
    return static_cast<int16_t>(i);
}
inline LaneInts signExtend16(LaneInts i) {
    return (i << 16) >> 16;
}
// A step count to float: exact doubles round once, as the 64-bit integer would.
inline float toFloat(int64_t i) {
    return static_cast<float>(i);
}
inline Lanes toFloat(const LaneDoubles& d) {  // by reference: 32 bytes pass differently with AVX
    return __builtin_convertvector(d, Lanes);
}

// ---- step counts: a 64-bit integer for one voice, exact doubles in lanes ---------------------

template <class T>
using StepOf = std::conditional_t<std::is_same_v<T, float>, int64_t, LaneDoubles>;

inline int64_t stepGet(int64_t s, int) {
    return s;
}
inline int64_t stepGet(const LaneDoubles& s, int l) {
    return static_cast<int64_t>(s[l]);
}
inline void stepSet(int64_t& s, int, int64_t v) {
    s = v;
}
inline void stepSet(LaneDoubles& s, int l, int64_t v) {
    s[l] = static_cast<double>(v);
}
// One more step where the mask is set.
inline void stepWhere(int64_t& s, bool m) {
    s += m ? 1 : 0;
}
inline void stepWhere(LaneDoubles& s, LaneInts m) {
    s += __builtin_convertvector(select(m, Lanes{} + 1.0f, Lanes{}), LaneDoubles);
}

}  // namespace vnx
