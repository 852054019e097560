// The audio block: control ticks of 10 ms and the per-sample output chain. Audio thread only:
// no allocation, no locks, no waiting.
#include <algorithm>
#include <cmath>

#include "common/CurveTable.h"
#include "common/Numeric.h"
#include "common/Timing.h"
#include "engine/PitchLfo.h"
#include "plugin/SynthPlugin.h"

namespace vnx {

namespace {

constexpr int kPitchModRate = 12;
constexpr int kPitchModDepth = 13;
constexpr int kPortamento = 24;
constexpr int kFilterLfoRate = 42;
constexpr int kFilterLfoDepth = 43;
constexpr int kCutoff = 46;
constexpr int kVolume = 63;
constexpr float kFadeStep = 0.025f;  // 40 ticks, 400 ms, from silence to full level
constexpr float kBassBoostHz = 400.0f;
constexpr float kDcBlockerRadians = 502.6548245744f;  // 160π: a high-pass near 80 Hz

// The rate the tone stages are tuned for. Their one-pole coefficients need a rate well above
// 500 Hz to stay stable, so a nonsensical host rate is kept from reaching them.
float stageRate(float rate) {
    if (!std::isfinite(rate)) {
        return 44100.0f;
    }
    return std::max(rate, 1000.0f);
}

}  // namespace

void SynthPlugin::process(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) {
    processBlock(outputs, sampleFrames);
}

void SynthPlugin::processReplacing(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) {
    processBlock(outputs, sampleFrames);
}

void SynthPlugin::processBlock(float** outputs, VstInt32 sampleFrames) {
    if (suspended_.load(std::memory_order_relaxed)) {
        return;
    }
    const int32_t period = controlPeriodFor(updateSampleRate());
    controlPeriod_.store(period, std::memory_order_relaxed);
    const float rate = getSampleRate();
    currentSampleRate_.store(rate, std::memory_order_relaxed);
    if (sampleFrames <= 0 || !outputs || !outputs[0] || !outputs[1]) {
        return;
    }
    float* left = outputs[0];
    float* right = outputs[1];
    std::fill(left, left + sampleFrames, denormal_.value());
    std::fill(right, right + sampleFrames, denormal_.value());

    const float dspRate = stageRate(rate);
    const float boostA = 1.0f - kBassBoostHz / dspRate;
    const float boostB = 1.0f - boostA;
    const float dcC = 1.0f - kDcBlockerRadians / dspRate;

    VstInt32 pos = 0;
    while (pos < sampleFrames) {
        // Tick values.
        float fade = programFade_.load(std::memory_order_relaxed);
        if (fade < 1.0f) {
            // A program change that resets the fade meanwhile wins over this step.
            if (programFade_.compare_exchange_strong(fade, fade + kFadeStep, std::memory_order_relaxed)) {
                fade += kFadeStep;
            }
        }
        const VstInt32 len = std::min(sampleFrames - pos, period);
        const int64_t tickCount = tickCountFor(sampleClock_, period);
        const float lfo = pitchLfo(tickCount, params_.engineInput(kPitchModRate), params_.engineInput(kPitchModDepth));
        const float glide = clampFinite(params_.engineInput(kPortamento), 0.0f, 1.0f);
        const float zone = zoneGlide_.step(keyZone_.zoneValue.load(std::memory_order_relaxed), glide);
        zoneValueSmoothed_.store(zone, std::memory_order_relaxed);
        const float filterBase = filterLfo_.filterBase(tickCount, params_.engineInput(kFilterLfoRate),
                                                       params_.engineInput(kFilterLfoDepth), params_.engineInput(kCutoff));
        const RenderContext context{len, pos, static_cast<int32_t>(dspRate), dspRate, lfo, zone, filterBase};
        engine_.render(left, right, context);

        const float fadeGain = fade < 1.0f ? curveOf(fade) : 1.0f;
        const float masterGain = params_.engineInput(kVolume);

        // Per-sample chain.
        for (VstInt32 i = pos; i < pos + len; ++i) {
            const float d = denormal_.flip();
            float l = d + left[i];
            float r = d + right[i];
            ++sampleClock_;
            l = dcBlocker_[0].step(bassBoost_[0].step(l, boostA, boostB, d), dcC);
            r = dcBlocker_[1].step(bassBoost_[1].step(r, boostA, boostB, d), dcC);
            l *= fadeGain;
            r *= fadeGain;
            left[i] = (d + l) * masterGain;
            right[i] = (d + r) * masterGain;
        }
        pos += len;
    }
}

}  // namespace vnx
