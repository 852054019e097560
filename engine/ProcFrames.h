// The per-frame code of the proc functions, written once for one voice (float) and for voices
// in lanes (common/Lanes.h). Included by ProcSection.cpp, which runs one voice, and by the lane
// units (engine/Lanes*.cpp), each of which compiles it for its own instruction set and width.
// Audio thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <type_traits>
#include <utility>

#include "common/FastSine.h"
#include "common/Lanes.h"
#include "common/Numeric.h"
#include "common/ProcFunctions.h"
#include "engine/ProcSection.h"

namespace vnx::proc_frames {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRingReference = 44100.0f;  // the oscillators' recording rate, not the output rate

constexpr bool isBandBank(int f) {
    return (f >= 5 && f <= 9) || (f >= 12 && f <= 15) || (f >= 21 && f <= 24);
}

constexpr bool isDistortionFilter(int f) {
    return f >= kLpDistA && f <= kHpDistC;
}

constexpr bool isHighPass(int f) {
    return f == kHpDistA || f == kHpDistB || f == kHpDistC;
}

// The logistic map with r between 3.57 and 4.
template <class T>
void stepChaos(ProcStateOf<T>& state, T v) {
    const T r = minOf<T>(3.57f + 0.43f * v, splat<T>(4.0f));
    state.chaosValue = (state.chaosValue - state.chaosValue * state.chaosValue) * r;
}

// ---- per-voice pieces of the per-frame functions ---------------------------------------------

[[gnu::always_inline]] inline float noise16(NoiseRandom& noise) {
    return static_cast<float>(noise.next16());
}
template <size_t N>
[[gnu::always_inline]] inline LanesOf<static_cast<int>(N)> noise16(std::array<NoiseRandom, N>& noise) {
    float values[N];
    for (size_t l = 0; l < N; ++l) {
        values[l] = noise16(noise[l]);
    }
    return fromValues<LanesOf<static_cast<int>(N)>>(values);
}

inline float* lineOf(ProcStateOf<float>& state, int) {
    return state.flangerLine.data();
}
template <FloatLanes T>
float* lineOf(ProcStateOf<T>& state, int l) {
    return state.flangerLine[static_cast<size_t>(l)];
}

template <class T>
void addToCounter(CounterOf<T>& counter, int64_t n) {
    for (int l = 0; l < lanesOf<T>; ++l) {
        counterAt(counter, l) += n;
    }
}

template <class T>
bool allCountersFrom(const CounterOf<T>& counter, int64_t limit) {
    bool all = true;
    for (int l = 0; l < lanesOf<T>; ++l) {
        all = all && laneGet(counter, l) >= limit;
    }
    return all;
}

template <class T>
MaskOf<T> counterBelow(const CounterOf<T>& counter, int64_t limit) {
    MaskOf<T> below{};
    for (int l = 0; l < lanesOf<T>; ++l) {
        maskSet(below, l, laneGet(counter, l) < limit);
    }
    return below;
}

// dry before start frames, then a linear fade to wet over as many frames again.
template <class T>
T crossfadeIn(const CounterOf<T>& counter, int64_t start, T wet, T dry) {
    if (allCountersFrom<T>(counter, 2 * start)) {
        return wet;
    }
    MaskOf<T> before{};
    MaskOf<T> after{};
    T f{};
    for (int l = 0; l < lanesOf<T>; ++l) {
        const int64_t c = laneGet(counter, l);
        maskSet(before, l, c < start);
        maskSet(after, l, c >= 2 * start);
        if (c >= start && c < 2 * start) {
            laneSet(f, l, static_cast<float>(c - start) / static_cast<float>(start));
        }
    }
    return select(before, dry, select(after, wet, f * wet + (1.0f - f) * dry));
}

// Phase of the ring and chaos oscillators in cycles, 0..1, restarting its count at every wrap.
// A wrap takes off every whole cycle: an increment above one cycle per frame (a high note over
// a key-zone note) or below zero (chaos with a negative amount) keeps the phase in range.
template <class T>
T ringPhase(ProcStateOf<T>& state, T increment) {
    const T phase = toFloat(state.oscPhaseCount) * increment + state.oscPhaseFrac;
    const MaskOf<T> wrapped = (phase >= 1.0f) | (phase < 0.0f);
    state.oscPhaseFrac = select(wrapped, phase - floorOf(phase), state.oscPhaseFrac);
    state.oscPhaseCount = select(wrapped, IntOf<T>{}, state.oscPhaseCount);
    return select(wrapped, state.oscPhaseFrac, phase);
}

template <class T>
MaskOf<T> isFinite(T x) {
    return x - x == 0.0f;
}

// ---- per-frame functions --------------------------------------------------------------------

template <class T>
T flanging(ProcStateOf<T>& st, const ProcPeriodOf<T>& p, T mix, T d) {
    st.procSmooth = d + 0.5f * st.procSmooth + 0.5f * p.m;
    const T depth = clampTo((st.procSmooth + 1.0f) / 2.0f, 0.0f, 1.0f);
    const T dry = mix;
    T s = mix * 0.1f;
    const T t = clampTo(depth * p.z, 0.05f, 0.95f);
    const T in = d + s + st.flangerFeedback;
    const IntOf<T> delay = truncToInt(t * 306.0f);  // t ≥ 0.05: truncation is the floor
    // Two entries per frame: the new input and the midpoint to the previous one. The taps lie
    // 20 to 295 slots back and the previous input one slot back, so every voice's reads come
    // before its writes without changing what they see, and the midpoints are formed side by side.
    float previous[lanesOf<T>];
    float delayed[lanesOf<T>];
    for (int l = 0; l < lanesOf<T>; ++l) {
        const float* line = lineOf(st, l);
        const int64_t c = laneGet(st.procCounter, l);
        previous[l] = line[(c - 1) & 4095];
        delayed[l] = line[(c - 310 + laneGet(delay, l)) & 4095];
    }
    const T midpoint = (in + fromValues<T>(previous)) / 2.0f;
    for (int l = 0; l < lanesOf<T>; ++l) {
        float* line = lineOf(st, l);
        int64_t& c = counterAt(st.procCounter, l);
        line[(c + 1) & 4095] = laneGet(in, l);
        line[c & 4095] = laneGet(midpoint, l);
        c += 2;
    }
    s += fromValues<T>(delayed);
    st.flangerFeedback = p.flangeFeedback * s + d;
    s *= 10.0f;
    return crossfadeIn(st.procCounter, 4096, s, dry);
}

// Flanging for a run of frames of voices in lanes, the same steps as flanging() frame by frame.
// The taps lie at least 20 slots (10 frames) back, so the taps of up to kTapRun frames all come
// before the run's writes: they are read first, the run is computed side by side, and its
// entries are then written voice by voice into consecutive slots.
template <FloatLanes T>
void flangingFrames(ProcStateOf<T>& st, const ProcPeriodOf<T>& p, const ProcFrameOf<T>* frames, int count, T* out) {
    constexpr int kLanes = lanesOf<T>;
    constexpr int kTapRun = 8;
    constexpr int64_t kMask = ProcStateOf<T>::kLineLength - 1;
    float previousValues[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        previousValues[l] = lineOf(st, l)[(laneGet(st.procCounter, l) - 1) & kMask];
    }
    T previous = fromValues<T>(previousValues);
    for (int first = 0; first < count; first += kTapRun) {
        const int n = std::min(kTapRun, count - first);
        const ProcFrameOf<T>* f = frames + first;
        alignas(T) int32_t delays[kTapRun][kLanes];
        for (int j = 0; j < n; ++j) {
            st.procSmooth = f[j].d + 0.5f * st.procSmooth + 0.5f * p.m;
            const T depth = clampTo((st.procSmooth + 1.0f) / 2.0f, 0.0f, 1.0f);
            const T t = clampTo(depth * p.z, 0.05f, 0.95f);
            const IntOf<T> delay = truncToInt(t * 306.0f);
            std::memcpy(delays[j], &delay, sizeof delay);
        }
        alignas(T) float taps[kTapRun][kLanes];
        for (int l = 0; l < kLanes; ++l) {
            const float* line = lineOf(st, l);
            const int64_t c = laneGet(st.procCounter, l);
            for (int j = 0; j < n; ++j) {
                taps[j][l] = line[(c + 2 * j - 310 + delays[j][l]) & kMask];
            }
        }
        T inputs[kTapRun];
        T midpoints[kTapRun];
        const bool allWet = allCountersFrom<T>(st.procCounter, 2 * 4096 - 2);
        CounterOf<T> counter = st.procCounter;
        for (int j = 0; j < n; ++j) {
            const T d = f[j].d;
            const T dry = (f[j].o1 + f[j].o2) / 8.0f;
            T s = dry * 0.1f;
            const T in = d + s + st.flangerFeedback;
            midpoints[j] = (in + previous) / 2.0f;
            inputs[j] = in;
            previous = in;
            T tap;
            std::memcpy(&tap, taps[j], sizeof tap);
            s += tap;
            st.flangerFeedback = p.flangeFeedback * s + d;
            s *= 10.0f;
            addToCounter<T>(counter, 2);
            out[first + j] = (allWet ? s : crossfadeIn(counter, 4096, s, dry)) + f[j].o3 / 8.0f;
        }
        for (int l = 0; l < kLanes; ++l) {
            float* line = lineOf(st, l);
            const int64_t c = laneGet(st.procCounter, l);
            if ((c & kMask) + 2 * n <= kMask + 1) {
                float* at = line + (c & kMask);
                for (int j = 0; j < n; ++j) {
                    at[2 * j] = midpoints[j][l];
                    at[2 * j + 1] = inputs[j][l];
                }
            } else {
                for (int j = 0; j < n; ++j) {
                    line[(c + 2 * j) & kMask] = midpoints[j][l];
                    line[(c + 2 * j + 1) & kMask] = inputs[j][l];
                }
            }
        }
        st.procCounter = counter;
    }
}

template <class T>
T ringModulation(ProcStateOf<T>& st, const ProcPeriodOf<T>& p, T mix, T ratio1) {
    st.procSmooth = 0.5f * st.procSmooth + 0.5f * p.m;
    T v = (1.0f - (st.procSmooth + 1.0f) / 2.0f) * p.z;
    v = select(v < 0.001f, splat<T>(0.001f), v);
    const T increment = 1.0f / ((v + 0.001f) * (kRingReference / ratio1) / 440.0f);
    const T phase = ringPhase(st, increment);
    st.oscPhaseCount += 1;
    return sine(kTwoPi * phase) * mix;
}

template <class T>
T chaosOscillator(ProcStateOf<T>& st, const ProcPeriodOf<T>& p, T mix, T ratio1) {
    const T v = p.m * p.z;
    stepChaos(st, v);
    T increment = 1.0f / ((v + 0.01f) * (kRingReference / ratio1) / 440.0f);
    increment = select(isFinite(increment), increment, T{});  // v = −0.01 exactly: hold the phase
    const T phase = ringPhase(st, increment);
    const T s = v * sine((v * st.chaosValue + 1.0f) * phase * kTwoPi) / 20.0f + (1.0f - v) * mix;
    st.oscPhaseCount += 1;
    return s / 8.0f;
}

template <class T>
T bandBank(ProcStateOf<T>& st, const ProcPeriodOf<T>& p, T mix, T d) {
    T sum{};
    for (int b = 0; b < p.bandCount; ++b) {
        sum += p.gains[b] * st.bands[b].step(p.coefficients[b], mix, d);
    }
    return sum;
}

// s < −0.1, < 0, < 0.1 and above: one of four levels.
template <class T>
T quantise(T s, float a, float b, float c, float e) {
    return select(s < -0.1f, splat<T>(a), select(s < 0.0f, splat<T>(b), select(s < 0.1f, splat<T>(c), splat<T>(e))));
}

template <class T>
T bandDistortion(ProcStateOf<T>& st, const ProcPeriodOf<T>& p, T mix, T d, NoiseOf<T>& noise) {
    const T dry = mix;
    // Stage one: a coarse four-level quantiser with a little noise, through both bands.
    T s = quantise(mix, -0.1f, -0.3f, 0.2f, 0.5f);
    s += noise16(noise) / 65535.0f * 0.1f;
    s = st.distStage1[0].step(p.coefficients[0], s, d) + st.distStage1[1].step(p.coefficients[1], s, d);
    // Stage two: a finer quantiser through the bands again.
    s = quantise(s, -0.0125f, -0.0375f, 0.025f, 0.0625f);
    s += noise16(noise) / 655350.0f;
    s = st.bands[0].step(p.coefficients[0], s, d) + st.bands[1].step(p.coefficients[1], s, d);
    // Silent for 100 frames, then a fade from the dry mix over 100 more.
    const T out = allCountersFrom<T>(st.procCounter, 200)
                      ? s
                      : select(counterBelow<T>(st.procCounter, 100), T{}, crossfadeIn(st.procCounter, 100, s, dry));
    addToCounter<T>(st.procCounter, 1);
    return out;
}

template <class T>
T waveshaping(ProcStateOf<T>& st, const ProcPeriodOf<T>& p, T mix, bool pattern) {
    const MaskOf<T> on = p.m > 0.0f;
    if (!anyLane(on)) {
        return mix;
    }
    static constexpr float kPattern[8] = {0.1f, 0.7f, -0.5f, 0.8f, -0.9f, 0.3f, 0.2f, -0.6f};
    T level;
    if (pattern) {
        // The pattern steps on only with positive input.
        float levels[lanesOf<T>] = {};
        for (int l = 0; l < lanesOf<T>; ++l) {
            int64_t& c = counterAt(st.procCounter, l);
            if (laneGet(mix, l) <= 0.0f) {
                levels[l] = -0.075f;
            } else {
                levels[l] = kPattern[c & 7] * 0.075f;
                c += maskGet(on, l) ? 1 : 0;
            }
        }
        level = fromValues<T>(levels);
    } else {
        level = select(mix > 0.3f, splat<T>(0.035f),
                       select(mix > 0.0f, splat<T>(0.075f), select(mix > -0.3f, splat<T>(-0.075f), splat<T>(-0.035f))));
    }
    const T w = p.m * p.z;
    return select(on, (1.0f - w) * mix + w * level / 4.0f, mix);
}

template <class T>
T phaser(ProcStateOf<T>& st, const ProcPeriodOf<T>& p, T mix, T d, float feedback) {
    const T c = p.phaserCoef;
    const T in = mix + st.phaserFeedback;
    const T y1 = c * in + d + st.phaserIn - c * st.phaserY1;
    const T y2 = c * y1 + d + st.phaserY1 - c * st.phaserY2;
    st.phaserIn = in;
    st.phaserY1 = y1;
    st.phaserY2 = y2;
    st.phaserFeedback = y2 * feedback;
    const T s = (mix + y2) * 0.5f + d;
    const T out = crossfadeIn(st.procCounter, 100, s, mix);
    addToCounter<T>(st.procCounter, 1);
    return out;
}

// Keeps the bits 1, 3, 5, ... 15 of the sample as a 16-bit two's-complement value.
template <class T>
T bitMask(T s) {
    const IntOf<T> scaled = truncToInt(clampTo(s * 32767.0f, -2147483520.0f, 2147483520.0f));
    const IntOf<T> bits = scaled & 0xAAAA;
    return toFloat(signExtend16(bits)) / 32767.0f;
}

template <class T>
T distortionFilter(ProcStateOf<T>& st, const ProcPeriodOf<T>& p, T mix, const ProcFrameOf<T>& f, NoiseOf<T>& noise) {
    const int fn = p.function;
    const bool highPass = isHighPass(fn);
    DistortionCoefficientsOf<T> c = p.dist;
    if (fn == kLpDistC || fn == kHpDistC) {
        // The pole moves with the noise every frame.
        const T r = noise16(noise) / 65535.0f;
        const T pole = distortionPole(fn, p.distU, r);
        c = stableDistortionCoefficients(pole, distortionFeedback(fn, pole, p.distU), p.m, highPass);
    }
    T s = mix;
    s = select(c.openness < 0.8f, s + bitMask(s) * (0.8f - c.openness) / 2.0f, s);
    const T offset = highPass ? splat<T>(1e-20f) : f.d;
    const T a = c.m11 * st.distA + c.m12 * st.distB + c.b1 * s + offset;
    const T b = c.m21 * st.distA + c.m22 * st.distB + c.b2 * s + offset;
    st.distA = a;
    st.distB = b;
    const T out = highPass ? s - (b + 1e-20f) : f.d + b;
    return out * maxOf(f.vol1, f.vol2) * 0.9f;
}

// One frame of function Fn (0 stands for any number outside 1..34: the sound passes unchanged).
template <int Fn, class T>
T procStep(ProcStateOf<T>& state, const ProcPeriodOf<T>& p, const ProcFrameOf<T>& f, NoiseOf<T>& noise) {
    const T mix = (f.o1 + f.o2) / 8.0f;
    constexpr int fn = Fn;
    T out;
    if (isBandBank(fn)) {
        out = bandBank(state, p, mix, f.d);
    } else if (isDistortionFilter(fn)) {
        return distortionFilter(state, p, mix, f, noise) + f.o3 / 4.0f;
    } else {
        switch (fn) {
            case kFlanging:
                out = flanging(state, p, mix, f.d);
                break;
            case kRingMod:
                out = ringModulation(state, p, mix, f.ratio1);
                break;
            case kBpDist:
                out = bandDistortion(state, p, mix, f.d, noise);
                break;
            case kNoise: {
                const T v = p.m * p.z;
                const T r = noise16(noise);
                out = (1.0f - v) * mix + v * (r / 1360000.0f) * p.e;
                break;
            }
            case kChaosOsc:
                out = chaosOscillator(state, p, mix, f.ratio1);
                break;
            case kWaveshaping1:
                out = waveshaping(state, p, mix, false);
                break;
            case kWaveshaping2:
                out = waveshaping(state, p, mix, true);
                break;
            case kPhaser1:
                out = phaser(state, p, mix, f.d, 0.1612f);
                break;
            case kPhaser2:
                out = phaser(state, p, mix, f.d, 0.78182f);
                break;
            case kMixContinuous:
            case kMixBinary: {
                const T mz = p.m * p.z;
                const T w = fn == kMixContinuous ? mz : select(mz >= 0.5f, splat<T>(1.0f), T{});
                return w * f.o1 + (1.0f - w) * f.o2 + f.o3 / 4.0f;
            }
            default:  // pitch modulation and the pitch chaos functions leave the sound as it is
                out = mix;
                break;
        }
    }
    return out + f.o3 / 8.0f;
}

// Calls f with std::integral_constant<int, n> for the function number n, so that each function's
// frame step is compiled on its own, without a choice per frame.
template <class F, int... N>
decltype(auto) withFunction(int function, F&& f, std::integer_sequence<int, N...>) {
    using Result = decltype(f(std::integral_constant<int, 0>{}));
    if constexpr (std::is_void_v<Result>) {
        if (!((function == N + 1 ? (f(std::integral_constant<int, N + 1>{}), true) : false) || ...)) {
            f(std::integral_constant<int, 0>{});
        }
    } else {
        Result result{};
        if (!((function == N + 1 ? (result = f(std::integral_constant<int, N + 1>{}), true) : false) || ...)) {
            result = f(std::integral_constant<int, 0>{});
        }
        return result;
    }
}

template <class F>
decltype(auto) withFunction(int function, F&& f) {
    return withFunction(function, f, std::make_integer_sequence<int, kProcFunctions>{});
}

// count frames in a row of the period's function into out (the function is chosen once for all).
template <class T>
void applyFrames(ProcStateOf<T>& state, const ProcPeriodOf<T>& p, const ProcFrameOf<T>* frames, int count, T* out,
                 NoiseOf<T>& noise) {
    withFunction(p.function, [&](auto fn) {
        if constexpr (fn.value == kFlanging && FloatLanes<T>) {
            flangingFrames(state, p, frames, count, out);
        } else {
            for (int i = 0; i < count; ++i) {
                out[i] = procStep<fn.value>(state, p, frames[i], noise);
            }
        }
    });
}

}  // namespace vnx::proc_frames
