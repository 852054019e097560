#include "instrument/AudioRenderer.h"

#include <algorithm>
#include <cmath>

#include "common/CurveTable.h"
#include "common/Timing.h"
#include "instrument/effects/EchoSync.h"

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

void AudioRenderer::beginTick(const ParameterState& values, TempoSource& tempo) {
    takeRequests();
    const int64_t tickCount = tickCountFor(processingClock_, kTickFrames);
    const float fade = stepFade();
    const TickControls controls = tickControls(values, tickCount);
    updateEchoLengths(controls.output, tempo);
    output_.flanger.tickLfo(tickCount, controls.output.flangeRate, controls.output.flangeRandom, random_);
    output_.detune.tick(controls.output.oscillatorCount, controls.output.detune);
    output_.chorus.tickLfo(tickCount, controls.output.chorusRate);
    tick_ = outputTick(controls.output, fade);
    engine_.setControls(controls.engine);
    engine_.beginTick(kTickFrames, kProcessingRate);
}

void AudioRenderer::renderPiece(float* left, float* right, int32_t frames) {
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    engine_.renderTick(left, right, frames);
    // A voice that went wrong this tick is dropped by the engine; what it added already is kept
    // out of the chain here.
    replaceNonFinite(left, right, 0, frames);
    output_.process(left, right, 0, frames, tick_, denormal_);
    processingClock_ += frames;
    if (processingClock_ % kTickFrames == 0) {
        engine_.endTick();
    }
}

void AudioRenderer::applyEvents(TimedEvents& events, int32_t hostFrame) {
    while (events.nextFrame() >= 0 && (hostFrame < 0 || events.nextFrame() <= hostFrame)) {
        if (events.applyNext() && engine_.tickOpen()) {
            // A program change from MIDI silences the rest of its tick; the next one starts the
            // fade from silence.
            tick_.fadeGain = 0.0f;
        }
    }
}

void AudioRenderer::process(float* const* outputs, int32_t frames, float hostRate, const ParameterState& values,
                            TempoSource& tempo, TimedEvents& events) {
    hostRate_.store(hostRate, std::memory_order_relaxed);
    if (frames <= 0 || !outputs || !outputs[0] || !outputs[1]) {
        applyEvents(events, -1);
        return;
    }
    float* left = outputs[0];
    float* right = outputs[1];
    // Everything runs at the processing rate; at any other host rate the frames are rendered into
    // the renderer's own buffers, a piece at a time, and converted.
    const bool converting = prepareConversion(hostRate);
    const int32_t needed = converting ? converter_.inputNeeded(frames) : frames;
    const int64_t firstOutput = converter_.outputFrames();
    const int64_t firstInput = converter_.inputFrames();
    // The processing frame (from the block's start) that a host frame of the block lies at.
    const auto processingFrameOf = [&](int32_t hostFrame) -> int64_t {
        return converting ? converter_.inputFrameOf(firstOutput + hostFrame) - firstInput : hostFrame;
    };
    int32_t done = 0;    // processing frames rendered
    int32_t pulled = 0;  // host frames converted
    for (;;) {
        // The events at this frame, before the tick that may start here.
        while (events.nextFrame() >= 0 && processingFrameOf(events.nextFrame()) <= done) {
            applyEvents(events, events.nextFrame());
        }
        if (done == needed) {
            break;
        }
        if (!engine_.tickOpen()) {
            beginTick(values, tempo);
        }
        int32_t n = std::min(needed - done, kTickFrames - static_cast<int32_t>(processingClock_ % kTickFrames));
        if (events.nextFrame() >= 0) {
            n = static_cast<int32_t>(std::min<int64_t>(n, processingFrameOf(events.nextFrame()) - done));
        }
        if (!converting) {
            renderPiece(left + done, right + done, n);
            if (replaceNonFinite(left, right, done, done + n)) {
                output_.clearNonFinite();  // the host never sees a non-finite sample
            }
        } else {
            renderPiece(pieceLeft_.data(), pieceRight_.data(), n);
            converter_.push(pieceLeft_.data(), pieceRight_.data(), n);
            const int ready = converter_.outputsReady(frames - pulled);
            converter_.pull(left + pulled, right + pulled, ready);
            if (replaceNonFinite(left, right, pulled, pulled + ready)) {
                output_.clearNonFinite();
            }
            pulled += ready;
        }
        done += n;
    }
    if (converting && pulled < frames) {
        // A block whose frames the input pushed before already covers (a high host rate).
        const int ready = converter_.outputsReady(frames - pulled);
        converter_.pull(left + pulled, right + pulled, ready);
        pulled += ready;
    }
    applyEvents(events, -1);  // none should be left
    hostClock_ += frames;
}

}  // namespace vnx
