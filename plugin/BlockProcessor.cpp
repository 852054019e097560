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

// The host rate the converter is set up for: a nonsensical rate is kept from reaching it.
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

    // Everything runs at the processing rate; at any other host rate each tick's frames are
    // rendered into the plug-in's own buffers and converted.
    const bool converting = prepareConversion(rate);
    const float boostA = 1.0f - kBassBoostHz / kProcessingRate;
    const float boostB = 1.0f - boostA;
    const float dcC = 1.0f - kDcBlockerRadians / kProcessingRate;

    VstInt32 pos = 0;
    while (pos < sampleFrames) {
        // Requests from other threads, taken before any sample of the tick.
        if (clearEffectMemory_.exchange(false, std::memory_order_relaxed)) {
            output_.flanger.clearMemory();
            output_.chorus.clearMemory();
        }
        if (checkState_.exchange(false, std::memory_order_relaxed)) {
            // After a program change or resume nothing of an earlier fault may linger.
            output_.clearNonFinite();
            engine_.dropNonFiniteVoices();
            zoneGlide_.clearIfNonFinite();
        }
        output_.echo[0].applyPendingLength();
        output_.echo[1].applyPendingLength();

        const int64_t tickCount = tickCountFor(sampleClock_, period);
        float fade = programFade_.load(std::memory_order_relaxed);
        if (fade < 1.0f) {
            // A program change that resets the fade meanwhile wins over this step.
            if (programFade_.compare_exchange_strong(fade, fade + kFadeStep, std::memory_order_relaxed)) {
                fade += kFadeStep;
            }
        }
        const VstInt32 len = std::min(sampleFrames - pos, period);
        // The frames of this tick at the processing rate, and where they go.
        const int32_t frames = converting ? std::min(converter_.inputNeeded(len), kMaxTickFrames) : len;
        float* tickLeft = converting ? tickLeft_.data() : left + pos;
        float* tickRight = converting ? tickRight_.data() : right + pos;
        if (converting) {
            std::fill_n(tickLeft, frames, denormal_.value());
            std::fill_n(tickRight, frames, denormal_.value());
        }

        const bool leftSynced = params_.currentValue(param::leftDelaySync) != 0.0f;
        const bool rightSynced = params_.currentValue(param::rightDelaySync) != 0.0f;
        if (leftSynced || rightSynced) {
            updateEchoSync(kProcessingRate);
        }
        const float lfo = pitchLfo(tickCount, params_.engineInput(param::pitchModRate), params_.engineInput(param::pitchModDepth));
        output_.flanger.tickLfo(tickCount, params_.engineInput(param::flangeRate), params_.engineInput(param::flangeRandom), random_);
        const float filterBase = filterLfo_.filterBase(tickCount, params_.engineInput(param::filterLfoRate),
                                                       params_.engineInput(param::filterLfoDepth), params_.engineInput(param::cutoff));
        const float glide = clampFinite(params_.engineInput(param::portamento), 0.0f, 1.0f);
        const float zone = zoneGlide_.step(keyZone_.zoneValue.load(std::memory_order_relaxed), glide);
        zoneValueSmoothed_.store(zone, std::memory_order_relaxed);
        const RenderContext context{frames, 0, static_cast<int32_t>(kProcessingRate), kProcessingRate, lfo, zone,
                                    filterBase};
        engine_.render(tickLeft, tickRight, context);
        // A voice that went wrong this period is dropped by the engine; what it added already is
        // kept out of the chain here.
        replaceNonFinite(tickLeft, tickRight, 0, frames);
        output_.detune.tick(params_.engineInput(param::oscillatorCount), params_.engineInput(param::detune));
        output_.chorus.tickLfo(tickCount, params_.engineInput(param::chorusRate));

        // Values of the tick for the per-sample chain.
        OutputTick tick{};
        tick.fadeGain = fade < 1.0f ? curveOf(fade) : 1.0f;
        tick.masterGain = params_.engineInput(param::volume);
        tick.flangeMix = params_.engineInput(param::flangeMix);
        tick.procFunction = params_.engineInput(param::procFunction);
        tick.flangeFrequency = params_.engineInput(param::flangeFrequency);
        tick.flangeDepth = params_.engineInput(param::flangeDepth);
        tick.flangeFeedback = params_.engineInput(param::flangeFeedback);
        tick.chorusMix = params_.engineInput(param::chorusMix);
        tick.chorusDepth = params_.engineInput(param::chorusDepth);
        tick.echoMix[0] = params_.engineInput(param::leftDelayMix);
        tick.echoMix[1] = params_.engineInput(param::rightDelayMix);
        tick.echoFeedback[0] = params_.engineInput(param::leftDelayFeedback);
        tick.echoFeedback[1] = params_.engineInput(param::rightDelayFeedback);
        activeEchoLength_ = {leftSynced ? syncedLength_[0] : output_.echo[0].length(),
                             rightSynced ? syncedLength_[1] : output_.echo[1].length()};
        tick.echoLength[0] = activeEchoLength_[0];
        tick.echoLength[1] = activeEchoLength_[1];
        tick.boostA = boostA;
        tick.boostB = boostB;
        tick.dcC = dcC;
        output_.process(tickLeft, tickRight, 0, frames, tick, denormal_);
        if (converting) {
            converter_.push(tickLeft, tickRight, frames);
            converter_.pull(left + pos, right + pos, len);
        }
        sampleClock_ += len;
        // The host never sees a non-finite sample; a stage that made one starts afresh.
        if (replaceNonFinite(left, right, pos, pos + len)) {
            output_.clearNonFinite();
        }
        pos += len;
    }
}

// True when the host's rate is not the processing rate; sets the converter up for it. A rate
// that is not finite, or below 1000 Hz, is converted to as 1000 Hz.
bool SynthPlugin::prepareConversion(float hostRate) {
    const float rate = stageRate(hostRate);
    if (rate == kProcessingRate) {
        return false;
    }
    if (converter_.outputRate() != rate) {
        converter_.setRates(kProcessingRate, rate);
    }
    return true;
}

int32_t SynthPlugin::processingFrameOffset(VstInt32 deltaFrames) {
    if (!prepareConversion(getSampleRate())) {
        return deltaFrames;
    }
    return static_cast<int32_t>(std::min<int64_t>(converter_.inputOffsetOf(deltaFrames), INT32_MAX));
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
