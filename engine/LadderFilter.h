// The voice filter: a resonant four-pole ladder (low-pass, or high-pass as input minus
// low-pass) whose cutoff moves from a shared base value toward the top with the filter
// envelope. Audio thread only.
#pragma once

#include <cstdint>

namespace vnx {

// Values of one control period, shared by every frame of it.
struct LadderPeriod {
    float base;          // b: the base coefficient, 0..0.99
    float cutoffTarget;  // the envelope's part, 0..0.99
    float resonance;     // r = parameter 47 · 0.880362
    bool highPass;
};

// Period values from the block's filter base, the envelope level and the parameters (S in Hz).
// amount = envelope amount scaled by velocity; e = envelope level · amount.
LadderPeriod ladderPeriod(float filterBase, float envelopeLevel, float envelopeAmount, float velocity,
                          float velocitySensitivity, float resonance, float highPassSwitch, float sampleRate);

struct LadderFilter {
    float cutoffSmooth = 0.0f;
    float x0 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
    float y3 = 0.0f;
    float y4 = 0.0f;

    // One sample; inline because it runs for every voice and frame.
    float process(float x, const LadderPeriod& period, float d) {
        cutoffSmooth = 0.1f * period.cutoffTarget + 0.9f * cutoffSmooth;
        const float f0 = period.base + (1.0f - period.base) * cutoffSmooth;  // the envelope opens it
        const float q = 1.0f - f0;
        const float p = f0 + 0.8f * f0 * q;
        const float f = 2.0f * p - 1.0f;
        const float k = period.resonance * (1.0f + 0.5f * q * (1.0f - q + 5.6f * q * q));
        const float in = x - k * y4;
        float t1 = y1;
        y1 = (in + x0) * p + d - f * y1;
        const float t2 = y2;
        y2 = (y1 + t1) * p + d - f * y2;
        t1 = y3;
        y3 = (y2 + t2) * p + d - f * y3;
        y4 = (y3 + t1) * p + d - f * y4;
        y4 = y4 - 0.32f * y4 * y4 * y4;  // soft clip of the last stage
        x0 = in + d;
        return period.highPass ? x - y4 : y4;
    }
};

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
