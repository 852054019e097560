#include "engine/SynthEngine.h"

#include <algorithm>

#include "common/Numeric.h"
#include "engine/PitchLfo.h"

namespace vnx {

namespace {
// Shape of all three envelopes until the first program sets them.
constexpr int32_t kStartAttack = 10;
constexpr int32_t kStartDecay = 50;
constexpr float kStartSustain = 0.5f;
constexpr int32_t kStartRelease = 300;
constexpr int kModWheel = 1;
}  // namespace

SynthEngine::SynthEngine()
    : filterEnvelope_(kStartAttack, kStartDecay, kStartSustain, kStartRelease),
      procEnvelope_(kStartAttack, kStartDecay, kStartSustain, kStartRelease),
      ampEnvelope_(kStartAttack, kStartDecay, kStartSustain, kStartRelease),
      renderer_(makeVoiceRenderer()) {
    for (int i = 0; i < kMaxVoices; ++i) {
        free_[i] = &pool_[kMaxVoices - 1 - i];
    }
    freeCount_ = kMaxVoices;
    const EnvelopeControls start{kStartAttack, kStartDecay, kStartSustain, kStartRelease};
    controls_.filterEnvelope = controls_.procEnvelope = controls_.ampEnvelope = start;
}

void SynthEngine::setControls(const ControlFrame& frame) {
    filterEnvelope_.configure(frame.filterEnvelope);
    procEnvelope_.configure(frame.procEnvelope);
    ampEnvelope_.configure(frame.ampEnvelope);
    controls_ = frame;
}

// ---- voice pool -----------------------------------------------------------------------------

Voice* SynthEngine::takeVoice() {
    if (freeCount_ > 0) {
        return free_[--freeCount_];
    }
    // All voices sound: take the oldest one whose note was let go, else the oldest of all.
    int position = 0;
    for (int i = 0; i < voiceCount_; ++i) {
        if (voices_[i]->releaseRequested) {
            position = i;
            break;
        }
    }
    Voice* voice = voices_[position];
    removeVoiceAt(position);  // puts it back on the free list
    --freeCount_;
    return voice;
}

void SynthEngine::removeVoiceAt(int position) {
    Voice* voice = voices_[position];
    for (int h = 0; h < heldCount_; ++h) {
        if (held_[h] == voice) {
            held_[h] = nullptr;
        }
    }
    std::copy(voices_.begin() + position + 1, voices_.begin() + voiceCount_, voices_.begin() + position);
    --voiceCount_;
    free_[freeCount_++] = voice;
}

// ---- performance operations -----------------------------------------------------------------

void SynthEngine::noteOn(int note, int velocity, int deltaFrames) {
    if (note > keyZone_.splitKey) {
        Voice* voice = takeVoice();
        voice->start(note, velocity, std::max(deltaFrames, 0), pitchBend_);
        voices_[voiceCount_++] = voice;
        noise_.reset();
        return;
    }
    // At or below the split key a note sets the key-zone value; playing below the zone moves
    // the zone down an octave.
    if (note <= keyZone_.splitKey - 12) {
        keyZone_.splitKey -= 12;
    }
    keyZone_.zoneValue.store(static_cast<float>(note - (keyZone_.splitKey - 11)) / 11.0f, std::memory_order_relaxed);
}

void SynthEngine::requestRelease(Voice& voice, int32_t delay) {
    if (voice.releaseRequested) {
        return;
    }
    voice.releaseRequested = true;
    voice.releaseDelay = delay;
    // The release falls from wherever the envelopes stand now.
    voice.releaseLevelAmp = ampEnvelope_.level(voice.envelopeTime, 0.0f, false, 1.0f).level;
    voice.releaseLevelFilter = filterEnvelope_.level(voice.envelopeTime, 0.0f, false, 1.0f).level;
    voice.releaseLevelProc = procEnvelope_.level(voice.envelopeTime, 0.0f, false, 1.0f).level;
}

void SynthEngine::noteOff(int note, int deltaFrames) {
    for (int i = 0; i < voiceCount_; ++i) {
        if (voices_[i]->note == note && !voices_[i]->releaseRequested) {
            requestRelease(*voices_[i], deltaFrames);
        }
    }
}

void SynthEngine::holdNote(int note) {
    for (int i = 0; i < voiceCount_; ++i) {
        Voice& voice = *voices_[i];
        if (voice.note == note && !voice.releaseRequested) {
            if (heldCount_ < kMaxHeld) {
                held_[heldCount_++] = &voice;
            } else {
                requestRelease(voice, 0);  // no room to hold it: let it go now
            }
            return;
        }
    }
}

void SynthEngine::setSustain(bool on) {
    sustain_ = on;
    if (!on) {
        releaseHeldNotes();
    }
}

void SynthEngine::releaseHeldNotes() {
    for (int h = 0; h < heldCount_; ++h) {
        if (held_[h]) {
            requestRelease(*held_[h], 0);
            held_[h] = nullptr;
        }
    }
    heldCount_ = 0;
}

void SynthEngine::allNotesOff(int deltaFrames) {
    for (int i = 0; i < voiceCount_; ++i) {
        requestRelease(*voices_[i], deltaFrames);
    }
}

void SynthEngine::allSoundOff(int deltaFrames) {
    const int32_t at = std::max(deltaFrames, 0);
    for (int i = 0; i < voiceCount_; ++i) {
        Voice& voice = *voices_[i];
        if (voice.startDelay > at) {
            voice.finished = true;  // removed at the next render, unheard
        } else if (voice.fadeDelay < 0 || voice.fadeDelay > at) {
            voice.fadeDelay = at;
        }
    }
}

void SynthEngine::limitEventDelays(int32_t lastFrame) {
    for (int i = 0; i < voiceCount_; ++i) {
        Voice& voice = *voices_[i];
        voice.startDelay = std::min(voice.startDelay, lastFrame);
        voice.releaseDelay = std::min(voice.releaseDelay, lastFrame);
        voice.fadeDelay = std::min(voice.fadeDelay, lastFrame);
    }
}

void SynthEngine::resetControllers() {
    setController(kModWheel, 0.0f);
    setPitchBend(0.0f);
    setSustain(false);
}

void SynthEngine::setPitchBend(float value) {
    pitchBend_ = value;
    for (int i = 0; i < voiceCount_; ++i) {
        voices_[i]->pitchBend = value;
    }
}

void SynthEngine::setController(int controller, float value) {
    if (controller != kModWheel) {
        return;
    }
    for (int i = 0; i < voiceCount_; ++i) {
        voices_[i]->modWheel = value;
    }
}

// ---- rendering ------------------------------------------------------------------------------

void SynthEngine::render(float* left, float* right, int32_t frameCount, float sampleRate) {
    // The tick modulators, once per period.
    const ControlFrame& c = controls_;
    PeriodModulation period;
    period.sampleRateInt = static_cast<int32_t>(sampleRate);
    period.sampleRate = sampleRate;
    period.pitchLfo = pitchLfo(c.tickCount, c.pitchModRate, c.pitchModDepth);
    period.filterBase = filterLfo_.filterBase(c.tickCount, c.filterLfoRate, c.filterLfoDepth, c.cutoff);
    period.zone =
        zoneGlide_.step(keyZone_.zoneValue.load(std::memory_order_relaxed), clampFinite(c.zoneGlide, 0.0f, 1.0f));
    zoneSmoothed_ = period.zone;

    for (int i = 0; i < voiceCount_;) {
        if (voices_[i]->finished) {
            removeVoiceAt(i);
        } else {
            ++i;
        }
    }
    if (!waveBank_) {
        return;
    }
    // Every voice's control values first, in list order. Voices are then rendered several at a
    // time side by side. Each voice still sees exactly the denormal offsets and noise values it
    // would see if the voices ran one after another: its share of both sequences is worked out
    // here.
    const float firstOffset = denormal_.value();
    int64_t flips = 0;
    int runCount = 0;
    for (int i = 0; i < voiceCount_; ++i) {
        Voice& voice = *voices_[i];
        if (voice.startDelay > frameCount) {
            voice.startDelay -= frameCount;
            if (voice.fadeDelay >= 0) {
                voice.fadeDelay -= frameCount;  // never below its start delay
            }
            continue;
        }
        VoiceRun& run = runs_[runCount++];
        run.voice = &voice;
        run.start = voice.startDelay;
        preparePeriod(voice, period, run);
        run.fadeStep = 0.0f;
        run.fadeWait = 0.0f;
        if (voice.fadeDelay >= 0) {
            run.fadeStep = 1.0f / (kSoundOffSeconds * sampleRate);
            run.fadeWait = static_cast<float>(std::max(voice.fadeDelay - run.start, 0));
            voice.fadeDelay = std::max(voice.fadeDelay - frameCount, 0);
        }
        const int32_t frames = frameCount - run.start;
        run.d = (flips + 1) % 2 ? -firstOffset : firstOffset;
        flips += frames;
        run.noise = noise_;
        noise_.skip(static_cast<uint64_t>(frames) * static_cast<uint64_t>(noiseDrawsPerFrame(run.proc.function)));
        voice.startDelay = 0;
    }
    denormal_.set(flips % 2 ? -firstOffset : firstOffset);

    renderer_->render(runs_.data(), runCount, left, right, frameCount);

    for (int j = 0; j < runCount; ++j) {
        finishPeriod(*runs_[j].voice, frameCount - runs_[j].start, period.sampleRateInt);
        if (runs_[j].ended || runs_[j].voice->fadeGain <= 0.0f || !isFinite(*runs_[j].voice)) {
            runs_[j].voice->finished = true;
        }
    }
}

void SynthEngine::dropNonFiniteVoices() {
    zoneGlide_.clearIfNonFinite();
    for (int i = 0; i < voiceCount_; ++i) {
        if (!isFinite(*voices_[i])) {
            voices_[i]->finished = true;
        }
    }
}

}  // namespace vnx
