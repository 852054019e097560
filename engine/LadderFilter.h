// The voice filter: a resonant four-pole ladder (low-pass, or high-pass as input minus
// low-pass) whose cutoff moves from a shared base value toward the top with the filter
// envelope. Audio thread only.
#pragma once

#include <cstdint>

#include "common/Lanes.h"

namespace vnx {

// Values of one control period, shared by every frame of it. T is float (one voice) or lanes
// (voices side by side, which then share the low-pass/high-pass switch).
template <class T>
struct LadderPeriodOf {
    T base{};          // b: the base coefficient, 0..0.99
    T cutoffTarget{};  // the envelope's part, 0..0.99
    T resonance{};     // r = parameter 47 · 0.880362
    bool highPass = false;
};
using LadderPeriod = LadderPeriodOf<float>;

// Period values from the block's filter base, the envelope level and the parameters (S in Hz).
// amount = envelope amount scaled by velocity; e = envelope level · amount.
LadderPeriod ladderPeriod(float filterBase, float envelopeLevel, float envelopeAmount, float velocity,
                          float velocitySensitivity, float resonance, float highPassSwitch, float sampleRate);

// Where the last stage's cubic clip stops rising: 1 / sqrt(3 · 0.32).
constexpr float kLadderClipKnee = 1.0206207f;

template <class T>
struct LadderFilterOf {
    T cutoffSmooth{};
    T x0{};
    T y1{};
    T y2{};
    T y3{};
    T y4{};

    // One sample; inline because it runs for every voice and frame.
    T process(T x, const LadderPeriodOf<T>& period, T d) {
        cutoffSmooth = 0.1f * period.cutoffTarget + 0.9f * cutoffSmooth;
        const T f0 = period.base + (1.0f - period.base) * cutoffSmooth;  // the envelope opens it
        const T q = 1.0f - f0;
        const T p = f0 + 0.8f * f0 * q;
        const T f = 2.0f * p - 1.0f;
        const T k = period.resonance * (1.0f + 0.5f * q * (1.0f - q + 5.6f * q * q));
        const T in = x - k * y4;
        T t1 = y1;
        y1 = (in + x0) * p + d - f * y1;
        const T t2 = y2;
        y2 = (y1 + t1) * p + d - f * y2;
        t1 = y3;
        y3 = (y2 + t2) * p + d - f * y3;
        y4 = (y3 + t1) * p + d - f * y4;
        // Soft clip of the last stage. y − 0.32 y³ rises only up to its knee at ±1.0206 (±0.6804
        // out); beyond it the curve folds back and past ±2.5 it grows faster than its input, so
        // a loud resonant voice would run away. Held at the knee, the clip saturates instead.
        const T c = clampTo(y4, -kLadderClipKnee, kLadderClipKnee);
        y4 = c - 0.32f * c * c * c;
        x0 = in + d;
        return period.highPass ? x - y4 : y4;
    }
};
using LadderFilter = LadderFilterOf<float>;

// The block-level part of the cutoff: the cutoff parameter swept by a free-running sine LFO.
// One per plug-in instance; advanced once per control tick.
class FilterLfo {
public:
    // rate = engine input of parameter 42, depth = parameter 43, cutoff = engine input of 46.
    float filterBase(int64_t tickCount, float rate, float depth, float cutoff);

private:
    float smooth1_ = 0.0f;
    float smooth2_ = 0.0f;
};

}  // namespace vnx
