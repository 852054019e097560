// Voices side by side: one vector register holds the same value of 4, 8 or 16 voices, so one
// instruction advances them all. The helpers below also take a plain float (one voice), so the
// per-frame code is written once and the one-voice form stays readable and testable.
//
// Every helper does the same IEEE single operations in the same order for each lane as the
// one-voice form does, so voices in lanes give bit-identical samples to one voice at a time.
// The lane types are the compiler's generic vectors: the same code becomes SSE, AVX2, AVX-512 or
// NEON instructions depending on what the translation unit is compiled for. The few operations
// that need the instruction set by name (any lane set, square root) come from LanesX86.h,
// LanesNeon.h or, elsewhere and where VARNOXEL_PORTABLE_LANES asks for it, LanesPortable.h.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace vnx {

// (typedef, not using: the compiler keeps the attribute of a dependent alias only this way)
template <int N>
struct LaneVectors {
    typedef float Floats __attribute__((vector_size(4 * N)));
    typedef int32_t Ints __attribute__((vector_size(4 * N)));    // masks (−1 = true) and indices
    typedef double Doubles __attribute__((vector_size(8 * N)));  // step counts, exact to 2^53
};

// N voices' floats, 32-bit integers (and masks) and doubles.
template <int N>
using LanesOf = typename LaneVectors<N>::Floats;
template <int N>
using LaneIntsOf = typename LaneVectors<N>::Ints;
template <int N>
using LaneDoublesOf = typename LaneVectors<N>::Doubles;

// The four-voice form (SSE, NEON).
constexpr int kLaneCount = 4;
using Lanes = LanesOf<kLaneCount>;
using LaneInts = LaneIntsOf<kLaneCount>;
using LaneDoubles = LaneDoublesOf<kLaneCount>;

// A vector of floats, of 32-bit integers (not a class: std::array has an operator[] too).
template <class T>
concept FloatLanes = !std::is_class_v<T> && !std::is_arithmetic_v<T> && requires(T v) {
    { v[0] } -> std::same_as<float&>;
};
template <class T>
concept IntLanes = !std::is_class_v<T> && !std::is_arithmetic_v<T> && requires(T v) {
    { v[0] } -> std::same_as<int32_t&>;
};
template <class T>
concept DoubleLanes = !std::is_class_v<T> && !std::is_arithmetic_v<T> && requires(T v) {
    { v[0] } -> std::same_as<double&>;
};

// Number of voices a value carries: 1 for float, N for N lanes.
template <class T>
constexpr int lanesOf = static_cast<int>(sizeof(T) / sizeof(float));

// The type a comparison of two T gives: bool or a vector of 32-bit masks.
template <class T>
using MaskOf = decltype(T{} < T{});
// A 32-bit integer per voice.
template <class T>
using IntOf = std::conditional_t<std::is_same_v<T, float>, int32_t, MaskOf<T>>;
// A wide frame counter per voice.
template <class T>
using CounterOf = std::conditional_t<std::is_same_v<T, float>, int64_t, std::array<int64_t, lanesOf<T>>>;
// A value per voice of something that has no vector form (a pointer, a generator).
template <class T, class V>
using PerVoice = std::conditional_t<std::is_same_v<T, float>, V, std::array<V, lanesOf<T>>>;

template <class T>
constexpr T splat(float v) {
    return T{} + v;
}

}  // namespace vnx

#if defined(VARNOXEL_PORTABLE_LANES)
#include "common/LanesPortable.h"
#elif defined(__x86_64__) || defined(__i386__)
#include "common/LanesX86.h"
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include "common/LanesNeon.h"
#else
#include "common/LanesPortable.h"
#endif

namespace vnx {

// ---- lane access (per-voice code that cannot be done side by side) ---------------------------

inline float laneGet(float x, int) {
    return x;
}
inline void laneSet(float& x, int, float v) {
    x = v;
}
inline int32_t laneGet(int32_t x, int) {
    return x;
}
inline void laneSet(int32_t& x, int, int32_t v) {
    x = v;
}
template <FloatLanes T>
inline float laneGet(T x, int l) {
    return x[l];
}
template <FloatLanes T>
inline void laneSet(T& x, int l, float v) {
    x[l] = v;
}
template <IntLanes T>
inline int32_t laneGet(T x, int l) {
    return x[l];
}
template <IntLanes T>
inline void laneSet(T& x, int l, int32_t v) {
    x[l] = v;
}
inline bool maskGet(bool m, int) {
    return m;
}
template <IntLanes M>
inline bool maskGet(M m, int l) {
    return m[l] != 0;
}
inline void maskSet(bool& m, int, bool v) {
    m = v;
}
template <IntLanes M>
inline void maskSet(M& m, int l, bool v) {
    m[l] = v ? -1 : 0;
}
// Frame counters (CounterOf): read with laneGet, changed in place through counterAt.
inline int64_t laneGet(int64_t c, int) {
    return c;
}
template <size_t N>
inline int64_t laneGet(const std::array<int64_t, N>& c, int l) {
    return c[static_cast<size_t>(l)];
}
template <size_t N>
inline void laneSet(std::array<int64_t, N>& c, int l, int64_t v) {
    c[static_cast<size_t>(l)] = v;
}
inline int64_t& counterAt(int64_t& c, int) {
    return c;
}
template <size_t N>
inline int64_t& counterAt(std::array<int64_t, N>& c, int l) {
    return c[static_cast<size_t>(l)];
}

// A value per voice from an array of lanesOf<T> values. Writing lanes one by one and then
// reading the vector back stalls the load; values built into a register do not.
template <class T, size_t... I>
inline T fromValuesAt(const float* v, std::index_sequence<I...>) {
    return T{v[I]...};
}
template <class T>
inline T fromValues(const float* v) {
    if constexpr (std::is_same_v<T, float>) {
        return v[0];
    } else {
        return fromValuesAt<T>(v, std::make_index_sequence<lanesOf<T>>{});
    }
}

// ---- masks and selection ---------------------------------------------------------------------

inline bool anyLane(bool m) {
    return m;
}
inline bool notMask(bool m) {
    return !m;
}
template <IntLanes M>
inline M notMask(M m) {
    return ~m;
}

// c ? a : b, lane by lane.
inline float select(bool c, float a, float b) {
    return c ? a : b;
}
inline int32_t select(bool c, int32_t a, int32_t b) {
    return c ? a : b;
}
template <FloatLanes T>
inline T select(MaskOf<T> c, T a, T b) {
    return c ? a : b;
}
template <IntLanes T>
inline T select(T c, T a, T b) {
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

// Square root (correctly rounded in every form, so one voice and lanes agree).
inline float sqrtOf(float x) {
    return std::sqrt(x);
}

// The largest whole number not above x, exactly, in every form. Values of magnitude 2^23 and
// more (and infinities and NaN) are their own floor.
inline float floorOf(float x) {
    return std::floor(x);
}
template <FloatLanes T>
inline T floorOf(T x) {
    const MaskOf<T> fractional = (x > -8388608.0f) & (x < 8388608.0f);
    const T whole = __builtin_convertvector(__builtin_convertvector(fractional ? x : T{}, MaskOf<T>), T);
    return fractional ? whole - (whole > x ? T{} + 1.0f : T{}) : x;
}

// ---- conversions -----------------------------------------------------------------------------

// Truncation toward zero (callers keep the values within the int32 range). Outside it, or for
// NaN, one voice gives INT32_MIN as the x86 lanes' conversion instruction does.
inline int32_t truncToInt(float x) {
    if (!(x > -2147483904.0f && x < 2147483648.0f)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(x);
}
template <FloatLanes T>
inline MaskOf<T> truncToInt(T x) {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(VARNOXEL_PORTABLE_LANES)
    return __builtin_convertvector(x, MaskOf<T>);
#else
    // Other processors saturate out-of-range values (and give 0 for NaN): give what one voice
    // gives instead. Callers keep their values in range, so this costs one compare and select.
    const MaskOf<T> inRange = (x > -2147483904.0f) & (x < 2147483648.0f);
    return inRange ? __builtin_convertvector(inRange ? x : T{}, MaskOf<T>) : MaskOf<T>{} + INT32_MIN;
#endif
}
inline float toFloat(int32_t i) {
    return static_cast<float>(i);
}
template <IntLanes M>
inline auto toFloat(M i) {
    return __builtin_convertvector(i, LanesOf<lanesOf<M>>);
}
// The low 16 bits as a signed value.
inline int32_t signExtend16(int32_t i) {
    return static_cast<int16_t>(i);
}
template <IntLanes M>
inline M signExtend16(M i) {
    return (i << 16) >> 16;
}
// A step count to float: exact doubles round once, as the 64-bit integer would.
inline float toFloat(int64_t i) {
    return static_cast<float>(i);
}
template <DoubleLanes D>
inline auto toFloat(const D& d) {  // by reference: wide vectors pass differently per ISA
    return __builtin_convertvector(d, LanesOf<static_cast<int>(sizeof(D) / sizeof(double))>);
}

// ---- step counts: a 64-bit integer for one voice, exact doubles in lanes ---------------------

template <class T>
using StepOf = std::conditional_t<std::is_same_v<T, float>, int64_t, LaneDoublesOf<lanesOf<T>>>;

inline int64_t stepGet(int64_t s, int) {
    return s;
}
template <DoubleLanes D>
inline int64_t stepGet(const D& s, int l) {
    return static_cast<int64_t>(s[l]);
}
inline void stepSet(int64_t& s, int, int64_t v) {
    s = v;
}
template <DoubleLanes D>
inline void stepSet(D& s, int l, int64_t v) {
    s[l] = static_cast<double>(v);
}
// One more step where the mask is set.
inline void stepWhere(int64_t& s, bool m) {
    s += m ? 1 : 0;
}
template <DoubleLanes D, IntLanes M>
inline void stepWhere(D& s, M m) {
    using F = LanesOf<lanesOf<M>>;
    s += __builtin_convertvector(select(m, F{} + 1.0f, F{}), D);
}

}  // namespace vnx
