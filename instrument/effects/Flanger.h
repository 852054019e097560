// Stereo flanger: a short feedback delay per channel whose tap sweeps between 2.5 and 155.5
// samples, driven by a triangle LFO or, in random mode, by a random level held for one LFO cycle.
// tickLfo() once per control tick, smooth() and process() per sample; audio thread only.
#pragma once

#include <array>
#include <cstdint>

#include "common/Numeric.h"
#include "common/Random15.h"
#include "common/SoundConstants.h"
#include "common/ZeroedArray.h"
#include "instrument/effects/EffectInputs.h"

namespace vnx {

class Flanger {
public:
    static constexpr int32_t kRingSize = 4096;
    static constexpr int32_t kMask = kRingSize - 1;

    // rate ρ is the LFO rate (at most 0.1 from the parameter), randomMode non-zero selects the
    // random mode. Random mode: phase = trunc(tickCount·4096·ρ) mod 4096, one cycle per 1/(100ρ)
    // s at 100 ticks/s, and a new held level random/32768 each time the phase wraps. Sweep mode:
    // phase = trunc(tickCount·40.96·ρ) mod 4096 and the held level is a triangle 0 → 1 → 0 over
    // one cycle. The phase stays in 0..4095 for any ρ; a non-finite input counts as 0.
    void tickLfo(int64_t tickCount, float rate, float randomMode, Random15& random);

    // Per sample, whether or not the flanger runs: two one-pole stages glide towards the held
    // level, giving the swept value (0.5..1 for held levels 0..1).
    void smooth(float d) {
        f1_ = d + 0.995f * f1_ + 0.005f * held_;
        f2_ = d + 0.995f * f2_ + 0.005f * f1_;
        sweep_ = (f2_ + 1.0f) / 2.0f;
    }

    // Runs only when mix > 0 and the proc function is past its first position
    // (trunc(procFunction·25.1) ≠ 0); otherwise the signal, the rings and the write counter are
    // left alone. depth m = frequency + (1 − frequency)·depth·sweep, limited to 0..1, places the
    // tap 311 − trunc(306·m) slots (half samples) behind the newest slot. mix and feedback are
    // limited to 0..1, so the loop gain mix·feedback stays at most 1; non-finite inputs count as 0.
    void process(float& left, float& right, float mix, float procFunction, float frequency, float depth, float feedback,
                 float d) {
        const float wet = limitInput(mix, 0.0f, 1.0f);
        if (!(wet > 0.0f) || !procFunctionSelected(procFunction)) {
            return;
        }
        const float f = finiteOrZero(frequency);
        const float m = limitInput(f + (1.0f - f) * finiteOrZero(depth) * sweep_, 0.0f, 1.0f);
        const int32_t off =
            static_cast<int32_t>(m * sound::kFlangerSweepSlots);  // 0..306 (truncation: m is not negative)
        const float fbGain = limitInput(feedback, 0.0f, 1.0f);
        left = step(ringLeft_, feedbackLeft_, left, off, wet, fbGain, d);
        right = step(ringRight_, feedbackRight_, right, off, wet, fbGain, d);
        w_ = (w_ + 2) & kMask;
    }

    // Forgets the sound (both rings and both feedback values), as after a program change; the
    // write counter and the LFO carry on.
    void clearMemory();
    // Whether the rings, feedback values and sweep are finite (a scan of both rings).
    bool isFinite() const {
        return std::isfinite(feedbackLeft_) && std::isfinite(feedbackRight_) && std::isfinite(f1_) &&
               std::isfinite(f2_) && allFinite(ringLeft_) && allFinite(ringRight_);
    }
    // clearMemory, and the sweep back at rest.
    void reset() {
        clearMemory();
        f1_ = f2_ = sweep_ = 0.0f;
    }

    int32_t phase() const { return phase_; }
    int32_t previousPhase() const { return previousPhase_; }
    float held() const { return held_; }
    float sweep() const { return sweep_; }
    int32_t writeCounter() const { return w_; }  // 0..4095, even

private:
    // The flanger's trunc(procFunction·25.1) ≠ 0, formed in double; a non-finite value counts as 0.
    static bool procFunctionSelected(float procFunction) {
        const double scaled = static_cast<double>(finiteOrZero(procFunction)) * 25.1;
        return scaled >= 1.0 || scaled <= -1.0;
    }

    // One channel. The ring holds two slots per sample: the newest sample at w + 1 and, at w, the
    // midpoint between it and the previous sample, so an odd tap distance reads half a sample.
    float step(ZeroedArray<float>& ring, float& fb, float x, int32_t off, float wet, float fbGain, float d) const {
        const float prev = ring[(w_ - 1) & kMask];
        const float newest = d + x + fb;
        ring[(w_ + 1) & kMask] = newest;
        ring[w_] = (newest + prev) / 2.0f;
        const float tap = ring[(w_ - sound::kFlangerTapDistance + off) & kMask];
        const float y = x + wet * tap;
        fb = y * fbGain;
        return y;
    }

    ZeroedArray<float> ringLeft_{kRingSize};
    ZeroedArray<float> ringRight_{kRingSize};
    // Shared write counter, kept wrapped to 0..4095: every index is taken modulo 4096 and 4096
    // divides 2^32, so this equals the unwrapped counter's arithmetic and never overflows.
    int32_t w_ = 0;
    float feedbackLeft_ = 0.0f;
    float feedbackRight_ = 0.0f;
    int32_t phase_ = 0;
    int32_t previousPhase_ = 0;
    float held_ = 0.0f;
    float f1_ = 0.0f;
    float f2_ = 0.0f;
    float sweep_ = 0.0f;
};

}  // namespace vnx
