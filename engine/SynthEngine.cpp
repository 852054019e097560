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
    // A voice taken mid-tick stops there: its plan goes, the others keep their order.
    for (int j = 0; j < runCount_; ++j) {
        if (runs_[j].voice == voice) {
            std::copy(runs_.begin() + j + 1, runs_.begin() + runCount_, runs_.begin() + j);
            --runCount_;
            break;
        }
    }
    std::copy(voices_.begin() + position + 1, voices_.begin() + voiceCount_, voices_.begin() + position);
    --voiceCount_;
    free_[freeCount_++] = voice;
}

// ---- performance operations -----------------------------------------------------------------

void SynthEngine::noteOn(int note, int velocity) {
    if (note > keyZone_.splitKey) {
        Voice* voice = takeVoice();
        voice->start(note, velocity, pitchBend_);
        voices_[voiceCount_++] = voice;
        noise_.reset();
        if (tickOpen_ && waveBank_ && tickPosition_ < tickLength_) {
            addRun(*voice, tickPosition_);
        }
        return;
    }
    // At or below the split key a note sets the key-zone value; playing below the zone moves
    // the zone down an octave.
    if (note <= keyZone_.splitKey - 12) {
        keyZone_.splitKey -= 12;
    }
    keyZone_.zoneValue.store(static_cast<float>(note - (keyZone_.splitKey - 11)) / 11.0f, std::memory_order_relaxed);
}

void SynthEngine::startRelease(Voice& voice) {
    voice.releasing = true;
    voice.releaseStartTime = voice.envelopeTime;
}

void SynthEngine::requestRelease(Voice& voice) {
    if (voice.releaseRequested) {
        return;
    }
    voice.releaseRequested = true;
    // The release falls from wherever the envelopes stand now.
    voice.releaseLevelAmp = ampEnvelope_.level(voice.envelopeTime, 0.0f, false, 1.0f).level;
    voice.releaseLevelFilter = filterEnvelope_.level(voice.envelopeTime, 0.0f, false, 1.0f).level;
    voice.releaseLevelProc = procEnvelope_.level(voice.envelopeTime, 0.0f, false, 1.0f).level;
}

void SynthEngine::noteOff(int note) {
    for (int i = 0; i < voiceCount_; ++i) {
        if (voices_[i]->note == note && !voices_[i]->releaseRequested) {
            requestRelease(*voices_[i]);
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
                requestRelease(voice);  // no room to hold it: let it go now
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
            requestRelease(*held_[h]);
            held_[h] = nullptr;
        }
    }
    heldCount_ = 0;
}

void SynthEngine::allNotesOff() {
    for (int i = 0; i < voiceCount_; ++i) {
        requestRelease(*voices_[i]);
    }
}

void SynthEngine::allSoundOff() {
    for (int i = 0; i < voiceCount_; ++i) {
        voices_[i]->fading = true;
    }
    // Voices sounding in this tick fade from this frame on.
    for (int j = 0; j < runCount_; ++j) {
        runs_[j].fadeStep = 1.0f / (kSoundOffSeconds * period_.sampleRate);
        runs_[j].fadeWait = 0.0f;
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

void SynthEngine::beginTick(int32_t frames, float sampleRate) {
    // The tick modulators, once per tick.
    const ControlFrame& c = controls_;
    period_.sampleRateInt = static_cast<int32_t>(sampleRate);
    period_.sampleRate = sampleRate;
    period_.pitchLfo = pitchLfo(c.tickCount, c.pitchModRate, c.pitchModDepth);
    period_.filterBase = filterLfo_.filterBase(c.tickCount, c.filterLfoRate, c.filterLfoDepth, c.cutoff);
    period_.zone =
        zoneGlide_.step(keyZone_.zoneValue.load(std::memory_order_relaxed), clampFinite(c.zoneGlide, 0.0f, 1.0f));
    zoneSmoothed_ = period_.zone;

    for (int i = 0; i < voiceCount_;) {
        if (voices_[i]->finished) {
            removeVoiceAt(i);
        } else {
            ++i;
        }
    }
    tickOpen_ = true;
    tickLength_ = frames;
    tickPosition_ = 0;
    runCount_ = 0;
    tickOffset_ = denormal_.value();
    tickFlips_ = 0;
    if (!waveBank_) {
        return;
    }
    // Every voice's control values first, in list order; the voices are then rendered several at
    // a time side by side. Each voice still sees exactly the denormal offsets and noise values it
    // would see if the voices ran one after another: its share of both sequences is worked out
    // here, for the whole tick.
    for (int i = 0; i < voiceCount_; ++i) {
        addRun(*voices_[i], 0);
    }
}

void SynthEngine::addRun(Voice& voice, int32_t start) {
    VoiceRun& run = runs_[runCount_++];
    run.voice = &voice;
    run.start = start;
    preparePeriod(voice, period_, run);
    run.fadeStep = voice.fading ? 1.0f / (kSoundOffSeconds * period_.sampleRate) : 0.0f;
    run.fadeWait = 0.0f;
    const int32_t frames = tickLength_ - start;
    run.d = (tickFlips_ + 1) % 2 ? -tickOffset_ : tickOffset_;
    tickFlips_ += frames;
    run.noise = noise_;
    noise_.skip(static_cast<uint64_t>(frames) * static_cast<uint64_t>(noiseDrawsPerFrame(run.proc.function)));
}

void SynthEngine::renderTick(float* left, float* right, int32_t frames) {
    const int32_t from = tickPosition_;
    const int32_t to = std::min(from + std::max(frames, 0), tickLength_);
    if (runCount_ > 0 && to > from) {
        renderer_->render(runs_.data(), runCount_, left, right, from, to);
    }
    tickPosition_ = to;
}

void SynthEngine::endTick() {
    if (!tickOpen_) {
        return;
    }
    tickOpen_ = false;
    denormal_.set(tickFlips_ % 2 ? -tickOffset_ : tickOffset_);
    for (int j = 0; j < runCount_; ++j) {
        VoiceRun& run = runs_[j];
        finishPeriod(*run.voice, tickLength_ - run.start, period_.sampleRateInt);
        if (run.ended || run.voice->fadeGain <= 0.0f || !isFinite(*run.voice)) {
            run.voice->finished = true;
        }
    }
    runCount_ = 0;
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
