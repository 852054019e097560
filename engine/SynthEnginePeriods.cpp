// SynthEngine, its per-voice ticks: the control values of one voice for one control tick, and
// its clocks after the tick (the frames themselves are rendered by VoiceGroup). Audio thread.
#include <algorithm>
#include <cmath>

#include "common/Numeric.h"
#include "engine/SynthEngine.h"

namespace vnx {

void SynthEngine::setupOscillators(Voice& voice) {
    float fine[3];
    for (int k = 0; k < 3; ++k) {
        const OscillatorControls& o = controls_.oscillators[static_cast<size_t>(k)];
        const OscillatorParams p{o.shape, o.coarse, o.fine, o.volume};
        voice.oscillators[k].setup(*waveBank_, voice.note, p);
        fine[k] = p.fine;
    }
    separateFineTunings(voice.oscillators, fine);
}

void SynthEngine::computePitchRatios(Voice& voice, const PeriodModulation& mod, float procPitch) {
    const float rate = std::clamp(finiteOrZero(controls_.pitchModRate), 0.01f, 0.99f);
    const float period = (1.0f - rate) * static_cast<float>(mod.sampleRateInt) / 1000.0f;  // steps
    const float t = voice.envelopeTime;
    for (int k = 0; k < 3; ++k) {
        Oscillator& osc = voice.oscillators[k];
        // Vibrato: a triangle over the period, smoothed twice; scaled by the mod wheel below.
        if (voice.vibratoCycleStart + period < t) {
            voice.vibratoCycleStart = t;
        }
        const float u = t - voice.vibratoCycleStart;
        const float h = period / 2.0f;
        const float triangle = u < h ? u / h - 0.5f : 1.0f - (u - h) / h - 0.5f;
        voice.vibratoSmooth1 = 0.3f * triangle + 0.7f * voice.vibratoSmooth1;
        voice.vibratoSmooth2 = 0.3f * voice.vibratoSmooth1 + 0.7f * voice.vibratoSmooth2;

        float pitch = voice.pitchBend + osc.semitoneOffset + mod.pitchLfo;
        if (k < 2) {
            pitch += procPitch;
        }
        const float x = std::trunc(osc.zoneOffset) + pitch + 2.0f * voice.vibratoSmooth2 * voice.modWheel;
        osc.ratio = std::exp2(x / 12.0f) * static_cast<float>(kWaveRate) / mod.sampleRate;
        // Keep the phase continuous: re-derive the step count from where the oscillator stands.
        if (pitch != voice.lastPitch || voice.modWheel > 0.0f) {
            // Steps are counted in exact doubles by the lanes: a count beyond 2^52 (a ratio
            // near 0) restarts the loop instead of losing its meaning.
            const float steps = std::trunc(osc.position / osc.ratio);
            osc.stepCount = steps >= 0.0f && steps < 4.5e15f ? static_cast<int64_t>(steps) : 0;
            if (osc.stepCount != 0) {
                osc.ratio = osc.position / static_cast<float>(osc.stepCount);
            }
        }
        voice.lastPitch = pitch;
    }
}

void SynthEngine::preparePeriod(Voice& voice, const PeriodModulation& mod, VoiceRun& run) {
    const ControlFrame& c = controls_;
    const float velocityAmount = clampFinite(c.ampVelocity, 0.0f, 1.0f);
    const float velocityGain = (1.0f - velocityAmount) + velocityAmount * static_cast<float>(voice.velocity) / 127.0f;

    setupOscillators(voice);

    // Envelopes in their fixed order: proc, amplitude, filter.
    const EnvelopeLevel procLevel =
        procEnvelope_.level(voice.envelopeTime, voice.releaseStartTime, voice.releasing, voice.releaseLevelProc);
    const ProcInputs procInputs{procLevel.level, c.procAmount,     c.procInvert ? 1.0f : 0.0f,
                                c.procFunction,  c.flangeFeedback, mod.zone,
                                mod.sampleRate};
    run.proc = procSetup(voice.proc, procInputs, noise_);
    for (int k = 0; k < 3; ++k) {
        voice.oscillators[k].semitoneOffset += run.proc.semitones[k];
    }
    computePitchRatios(voice, mod, run.proc.procPitch);

    const EnvelopeLevel amp =
        ampEnvelope_.level(voice.envelopeTime, voice.releaseStartTime, voice.releasing, voice.releaseLevelAmp);
    run.ampTarget = amp.level * velocityGain;
    run.ended = amp.ended;

    const EnvelopeLevel filterLevel =
        filterEnvelope_.level(voice.envelopeTime, voice.releaseStartTime, voice.releasing, voice.releaseLevelFilter);
    run.ladder = ladderPeriod(mod.filterBase, filterLevel.level, clampFinite(c.filterEnvAmount, 0.0f, 1.0f),
                              static_cast<float>(voice.velocity), clampFinite(c.filterVelocity, 0.0f, 1.0f),
                              clampFinite(c.resonance, 0.0f, 1.0f), c.filterHighPass ? 1.0f : 0.0f, mod.sampleRate);
    run.bypass = c.filterBypass;
}

void SynthEngine::finishPeriod(Voice& voice, int32_t frames, int32_t sampleRateInt) {
    voice.envelopeTime += static_cast<float>(frames) * 100.0f / static_cast<float>(sampleRateInt);
    if (voice.releaseRequested && !voice.releasing) {
        startRelease(voice);
    }
}

}  // namespace vnx
