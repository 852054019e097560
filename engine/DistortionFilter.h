// The coefficients of the proc section's distortion filters (functions 29 to 34): a two-pole
// resonant filter whose pole p and feedback g follow the proc modulation m.
//
// Per frame the filter is x' = M·x + B·s on its two states x = (a, b): a' = p·a + m·(g·(a − b) + s)
// and b' = p·b + m·a' give M = [[p + mg, −mg], [m(p + mg), p − m²g]] and B = (m, m²). For low
// key-zone values (u = K·m·z small while m is large) and at rates above 48 kHz M has an
// eigenvalue outside the unit circle and the states grow without end. There M is scaled down to
// a spectral radius of 0.99: the filter rings at the same frequencies, as a strong resonance
// instead of a runaway. Where M is stable it is used as it is.
#pragma once

#include "common/Lanes.h"

namespace vnx {

// One frame's coefficients. openness is 1 − p for the low-pass types and p for the high-pass
// ones: the bit-mask distortion is added in proportion to 0.8 − openness.
template <class T>
struct DistortionCoefficientsOf {
    T m11{}, m12{}, m21{}, m22{};
    T b1{}, b2{};
    T openness{};
};
using DistortionCoefficients = DistortionCoefficientsOf<float>;

// Coefficients for pole p, feedback g, modulation m, with M scaled by scale.
template <class T>
DistortionCoefficientsOf<T> distortionCoefficients(T p, T g, T m, T scale, bool highPass) {
    const T mg = m * g;
    const T pm = p + mg;
    return {scale * pm, scale * (T{} - mg), scale * (m * pm), scale * (p - m * mg), m, m * m, highPass ? p : 1.0f - p};
}

// The pole limits: below 0.05 becomes 0.05, 0.95 or more becomes 0.95.
template <class T>
T limitDistortionPole(T p) {
    return select(notMask(p >= 0.05f), splat<T>(0.05f), select(p >= 0.95f, splat<T>(0.95f), p));
}

// Pole of function fn for u = K·m·z; for functions 33 and 34 with the frame's noise fraction r
// (0..1), which moves it.
template <class T>
T distortionPole(int fn, T u, T r) {
    if (fn <= 32) {
        return limitDistortionPole(1.0f - u);
    }
    const T p = fn == 33 ? (1.0f - u) - u * (r * 0.25f - 0.125f) : (1.0f - u) - (1.0f - u) * r * 0.25f;
    return limitDistortionPole(p);
}

// Feedback of function fn for pole p and u.
template <class T>
T distortionFeedback(int fn, T p, T u) {
    if (fn <= 30) {
        return (1.0f / p + 1.0f) * (1.0f - u) * 0.99f * 0.83f;
    }
    return (1.0f / p + 1.0f) * (fn <= 32 ? 0.95f * 0.83f : 0.5f * 0.83f);
}

// Coefficients for pole p, feedback g and modulation m, with M scaled down where its spectral
// radius exceeds 0.99. The eigenvalues of M are never negative reals (p, g, m ≥ 0), so the radius
// is sqrt(det) for a complex pair and |h| + sqrt(h² − det) for a real pair, h = trace / 2.
template <class T>
DistortionCoefficientsOf<T> stableDistortionCoefficients(T p, T g, T m, bool highPass) {
    constexpr float kMaxRadius = 0.99f;
    const DistortionCoefficientsOf<T> c = distortionCoefficients(p, g, m, splat<T>(1.0f), highPass);
    const T h = (c.m11 + c.m22) * 0.5f;
    const T det = c.m11 * c.m22 - c.m12 * c.m21;
    const T disc = h * h - det;
    const T radius = select(disc < 0.0f, sqrtOf(maxOf(det, T{})), maxOf(h, T{} - h) + sqrtOf(maxOf(disc, T{})));
    const T scale = select(radius > kMaxRadius, kMaxRadius / radius, splat<T>(1.0f));
    return distortionCoefficients(p, g, m, scale, highPass);
}

}  // namespace vnx
