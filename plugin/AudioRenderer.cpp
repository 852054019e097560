#include "plugin/AudioRenderer.h"

#include <algorithm>
#include <cmath>

#include "common/CurveTable.h"
#include "common/Timing.h"
#include "plugin/effects/EchoSync.h"

namespace vnx {

namespace {

constexpr float kFadeStep = 0.025f;  // 40 ticks, 400 ms, from silence to full level
constexpr float kBassBoostHz = 400.0f;
constexpr float kDcBlockerRadians = 502.6548245744f;  // 160π: a high-pass near 80 Hz

// The host rate the converter is set up for: a nonsensical rate is kept from reaching it.
float converterRate(float rate) {
    if (!std::isfinite(rate)) {
        return AudioRenderer::kProcessingRate;
    }
    return std::max(rate, 1000.0f);
}

}  // namespace

void AudioRenderer::programChanged() {
    // The fade restarts before any value changes, so a block running meanwhile fades in.
    programFade_.store(0.0f, std::memory_order_relaxed);
    clearEffectMemory_.store(true, std::memory_order_relaxed);
    checkState_.store(true, std::memory_order_relaxed);
}

void AudioRenderer::prepareEvents(const ParameterState& values) {
    engine_.setControls(tickControls(values, tickCountFor(sampleClock_, controlPeriod())).engine);
}

bool AudioRenderer::prepareConversion(float hostRate) {
    const float rate = converterRate(hostRate);
    if (rate == kProcessingRate) {
        return false;
    }
    if (converter_.outputRate() != rate) {
        converter_.setRates(kProcessingRate, rate);
    }
    return true;
}

int32_t AudioRenderer::frameOffset(int32_t hostOffset, float hostRate) {
    if (!prepareConversion(hostRate)) {
        return hostOffset;
    }
    return static_cast<int32_t>(std::min<int64_t>(converter_.inputOffsetOf(hostOffset), INT32_MAX));
}

// Requests from other threads, taken before any sample of the tick.
void AudioRenderer::takeRequests() {
    if (clearEffectMemory_.exchange(false, std::memory_order_relaxed)) {
        output_.flanger.clearMemory();
        output_.chorus.clearMemory();
    }
    if (checkState_.exchange(false, std::memory_order_relaxed)) {
        // After a program change or resume nothing of an earlier fault may linger.
        output_.clearNonFinite();
        engine_.dropNonFiniteVoices();
    }
    output_.echo[0].applyPendingClear();
    output_.echo[1].applyPendingClear();
}

float AudioRenderer::stepFade() {
    float fade = programFade_.load(std::memory_order_relaxed);
    if (fade < 1.0f) {
        // A program change that resets the fade meanwhile wins over this step.
        if (programFade_.compare_exchange_strong(fade, fade + kFadeStep, std::memory_order_relaxed)) {
            fade += kFadeStep;
        }
    }
    return fade;
}

// Echo lengths: the time value's own length, or one locked to the host's tempo. Until the host
// has given time information the synced lengths are those of 120 beats a minute; a host that
// then stops giving it leaves them as they are.
void AudioRenderer::updateEchoLengths(const OutputControls& c, TempoSource& tempo) {
    if (c.echoSync[0] || c.echoSync[1]) {
        double bpm = 120.0;
        bool update = true;
        if (tempo.hostTempo(bpm)) {
            timeInfoSeen_ = true;
        } else if (timeInfoSeen_) {
            update = false;
        } else {
            bpm = 120.0;
        }
        if (update) {
            const int32_t base = echoBaseLength(bpm, kProcessingRate);
            syncedLength_[0] = syncedEchoLength(base, c.echoTime[0]);
            syncedLength_[1] = syncedEchoLength(base, c.echoTime[1]);
        }
    }
    for (size_t ch = 0; ch < 2; ++ch) {
        echoLength_[ch] = c.echoSync[ch] ? syncedLength_[ch] : freeEchoLength(c.echoTime[ch]);
    }
}

OutputTick AudioRenderer::outputTick(const OutputControls& c, float fade) const {
    OutputTick tick{};
    tick.fadeGain = fade < 1.0f ? curveOf(fade) : 1.0f;
    tick.masterGain = c.masterGain;
    tick.flangeMix = c.flangeMix;
    tick.procFunction = c.procFunction;
    tick.flangeFrequency = c.flangeFrequency;
    tick.flangeDepth = c.flangeDepth;
    tick.flangeFeedback = c.flangeFeedback;
    tick.chorusMix = c.chorusMix;
    tick.chorusDepth = c.chorusDepth;
    for (size_t ch = 0; ch < 2; ++ch) {
        tick.echoMix[ch] = c.echoMix[ch];
        tick.echoFeedback[ch] = c.echoFeedback[ch];
        tick.echoLength[ch] = echoLength_[ch];
    }
    tick.boostA = 1.0f - kBassBoostHz / kProcessingRate;
    tick.boostB = 1.0f - tick.boostA;
    tick.dcC = 1.0f - kDcBlockerRadians / kProcessingRate;
    return tick;
}

void AudioRenderer::process(float* const* outputs, int32_t frames, float hostRate, const ParameterState& values,
                            TempoSource& tempo) {
    const int32_t period = controlPeriodFor(hostRate);
    controlPeriod_.store(period, std::memory_order_relaxed);
    hostRate_.store(hostRate, std::memory_order_relaxed);
    if (frames <= 0 || !outputs || !outputs[0] || !outputs[1]) {
        return;
    }
    // A MIDI event's offset beyond the block (a host's mistake) counts as its last frame.
    engine_.limitEventDelays(frameOffset(frames - 1, hostRate));
    float* left = outputs[0];
    float* right = outputs[1];
    DenormalOffset& denormal = engine_.denormal();
    std::fill(left, left + frames, denormal.value());
    std::fill(right, right + frames, denormal.value());
    // Everything runs at the processing rate; at any other host rate each tick's frames are
    // rendered into the renderer's own buffers and converted.
    const bool converting = prepareConversion(hostRate);

    int32_t pos = 0;
    while (pos < frames) {
        takeRequests();
        const int64_t tickCount = tickCountFor(sampleClock_, period);
        const float fade = stepFade();
        const int32_t len = std::min(frames - pos, period);
        // The frames of this tick at the processing rate, and where they go.
        const int32_t tickFrames = converting ? std::min(converter_.inputNeeded(len), kMaxTickFrames) : len;
        float* tickLeft = converting ? tickLeft_.data() : left + pos;
        float* tickRight = converting ? tickRight_.data() : right + pos;
        if (converting) {
            std::fill_n(tickLeft, tickFrames, denormal.value());
            std::fill_n(tickRight, tickFrames, denormal.value());
        }

        const TickControls controls = tickControls(values, tickCount);
        updateEchoLengths(controls.output, tempo);
        output_.flanger.tickLfo(tickCount, controls.output.flangeRate, controls.output.flangeRandom, random_);
        engine_.setControls(controls.engine);
        engine_.render(tickLeft, tickRight, tickFrames, kProcessingRate);
        // A voice that went wrong this period is dropped by the engine; what it added already is
        // kept out of the chain here.
        replaceNonFinite(tickLeft, tickRight, 0, tickFrames);
        output_.detune.tick(controls.output.oscillatorCount, controls.output.detune);
        output_.chorus.tickLfo(tickCount, controls.output.chorusRate);
        output_.process(tickLeft, tickRight, 0, tickFrames, outputTick(controls.output, fade), denormal);
        if (converting) {
            converter_.push(tickLeft, tickRight, tickFrames);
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

}  // namespace vnx
