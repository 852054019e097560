// The audio block: control ticks of 10 ms and the per-sample output chain. Audio thread only:
// no allocation, no locks, no waiting.
#include <algorithm>
#include <cmath>

#include "common/CurveTable.h"
#include "common/Numeric.h"
#include "common/Timing.h"
#include "engine/PitchLfo.h"
#include "plugin/effects/EchoSync.h"
#include "plugin/SynthPlugin.h"

namespace vnx {

namespace {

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
        // Requests from other threads, taken before any sample of the tick.
        if (clearEffectMemory_.exchange(false, std::memory_order_relaxed)) {
            flanger_.clearMemory();
            chorus_.clearMemory();
        }
        echo_[0].applyPendingLength();
        echo_[1].applyPendingLength();

        const int64_t tickCount = tickCountFor(sampleClock_, period);
        float fade = programFade_.load(std::memory_order_relaxed);
        if (fade < 1.0f) {
            // A program change that resets the fade meanwhile wins over this step.
            if (programFade_.compare_exchange_strong(fade, fade + kFadeStep, std::memory_order_relaxed)) {
                fade += kFadeStep;
            }
        }
        const VstInt32 len = std::min(sampleFrames - pos, period);
        const bool leftSynced = params_.currentValue(param::leftDelaySync) != 0.0f;
        const bool rightSynced = params_.currentValue(param::rightDelaySync) != 0.0f;
        if (leftSynced || rightSynced) {
            updateEchoSync(dspRate);
        }
        const float lfo = pitchLfo(tickCount, params_.engineInput(param::pitchModRate), params_.engineInput(param::pitchModDepth));
        flanger_.tickLfo(tickCount, params_.engineInput(param::flangeRate), params_.engineInput(param::flangeRandom), random_);
        const float filterBase = filterLfo_.filterBase(tickCount, params_.engineInput(param::filterLfoRate),
                                                       params_.engineInput(param::filterLfoDepth), params_.engineInput(param::cutoff));
        const float glide = clampFinite(params_.engineInput(param::portamento), 0.0f, 1.0f);
        const float zone = zoneGlide_.step(keyZone_.zoneValue.load(std::memory_order_relaxed), glide);
        zoneValueSmoothed_.store(zone, std::memory_order_relaxed);
        const RenderContext context{len, pos, static_cast<int32_t>(dspRate), dspRate, lfo, zone, filterBase};
        engine_.render(left, right, context);
        detune_.tick(params_.engineInput(param::oscillatorCount), params_.engineInput(param::detune));
        chorus_.tickLfo(tickCount, params_.engineInput(param::chorusRate));

        // Values of the tick for the per-sample chain.
        const float fadeGain = fade < 1.0f ? curveOf(fade) : 1.0f;
        const float masterGain = params_.engineInput(param::volume);
        const float flangeMix = params_.engineInput(param::flangeMix);
        const float procFunction = params_.engineInput(param::procFunction);
        const float flangeFrequency = params_.engineInput(param::flangeFrequency);
        const float flangeDepth = params_.engineInput(param::flangeDepth);
        const float flangeFeedback = params_.engineInput(param::flangeFeedback);
        const float chorusMix = params_.engineInput(param::chorusMix);
        const float chorusDepth = params_.engineInput(param::chorusDepth);
        const float echoMix[2] = {params_.engineInput(param::leftDelayMix), params_.engineInput(param::rightDelayMix)};
        const float echoFeedback[2] = {params_.engineInput(param::leftDelayFeedback), params_.engineInput(param::rightDelayFeedback)};
        activeEchoLength_ = {leftSynced ? syncedLength_[0] : echo_[0].length(),
                             rightSynced ? syncedLength_[1] : echo_[1].length()};
        const int32_t echoLength[2] = {activeEchoLength_[0], activeEchoLength_[1]};

        for (VstInt32 i = pos; i < pos + len; ++i) {
            const float d = denormal_.flip();
            flanger_.smooth(d);
            float l = d + left[i];
            float r = d + right[i];
            detune_.process(l, r, d);
            ++sampleClock_;
            flanger_.process(l, r, flangeMix, procFunction, flangeFrequency, flangeDepth, flangeFeedback, d);
            chorus_.process(l, r, chorusMix, chorusDepth, d);
            l = dcBlocker_[0].step(bassBoost_[0].step(l, boostA, boostB, d), dcC);
            r = dcBlocker_[1].step(bassBoost_[1].step(r, boostA, boostB, d), dcC);
            l *= fadeGain;
            r *= fadeGain;
            // The fade shapes what enters the echoes, not what they already hold.
            const float mixedLeft = echo_[0].process(l, echoMix[0], echoFeedback[0], echoLength[0], d);
            left[i] = (d + mixedLeft) * masterGain;
            const float mixedRight = echo_[1].process(r, echoMix[1], echoFeedback[1], echoLength[1], d);
            right[i] = (d + mixedRight) * masterGain;
        }
        pos += len;
    }
}

// Echo lengths locked to the host's tempo. Until the host has given time information the
// lengths are those of 120 beats a minute; a host that then stops giving it leaves them as
// they are.
void SynthPlugin::updateEchoSync(float rate) {
    VstTimeInfo* info = getTimeInfo(kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid);
    double tempo = 120.0;
    if (info) {
        timeInfoSeen_ = true;
        tempo = (info->flags & kVstTempoValid) ? info->tempo : 0.0;
    } else if (timeInfoSeen_) {
        return;
    }
    const int32_t base = echoBaseLength(tempo, rate);
    syncedLength_[0] = syncedEchoLength(base, params_.currentValue(param::leftDelayTime));
    syncedLength_[1] = syncedEchoLength(base, params_.currentValue(param::rightDelayTime));
}

}  // namespace vnx
