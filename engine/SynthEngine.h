// The synthesis engine: turns notes into voices and renders them, one control period (10 ms)
// at a time, into the plug-in's output buffers. It reads the instrument's settings only from the
// control frame it is given, and owns what changes from tick to tick: the pitch and filter LFOs,
// the key zone and its glide, and the denormal offset.
//
// Threads: everything runs on the audio thread (MIDI intake and the block loop), except
// setWaveBank (construction) and resetZoneValue (any thread). Voices come from a fixed pool:
// nothing is allocated while playing. The pool's memory becomes resident voice by voice as
// voices first sound.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/DenormalOffset.h"
#include "common/ZeroedArray.h"
#include "engine/ControlFrame.h"
#include "engine/EnvelopeTable.h"
#include "engine/KeyZone.h"
#include "engine/LadderFilter.h"
#include "engine/NoiseRandom.h"
#include "engine/ProcSection.h"
#include "engine/Voice.h"
#include "engine/VoiceRenderer.h"
#include "engine/VoiceRun.h"
#include "engine/WaveData.h"

namespace vnx {

class SynthEngine {
public:
    static constexpr int kMaxVoices = 128;
    static constexpr int kMaxHeld = 256;

    SynthEngine();

    // The recordings the oscillators play; set at construction, before any audio.
    void setWaveBank(std::shared_ptr<const WaveBank> bank) { waveBank_ = std::move(bank); }
    const WaveBank& waveBank() const { return *waveBank_; }

    // The settings from now on (the envelopes take their new shape at once).
    void setControls(const ControlFrame& frame);
    const ControlFrame& controls() const { return controls_; }

    // Performance operations (audio thread).
    void noteOn(int note, int velocity, int deltaFrames);
    void noteOff(int note, int deltaFrames);
    void holdNote(int note);
    void setSustain(bool on);
    bool sustain() const { return sustain_; }
    void releaseHeldNotes();
    void allNotesOff(int deltaFrames);
    // All sound off: every voice, held or released, fades out over kSoundOffSeconds from
    // deltaFrames on and ends; a voice that would only start later never sounds.
    void allSoundOff(int deltaFrames);
    // The events given since the last block are for the coming one: a note-on, note-off or
    // sound-off set to happen beyond its last frame happens at that frame instead.
    void limitEventDelays(int32_t lastFrame);
    // Reset all controllers: mod wheel 0, pitch bend centred (0), sustain pedal up.
    void resetControllers();
    void setPitchBend(float value);
    void setController(int controller, float value);

    static constexpr float kSoundOffSeconds = 0.005f;

    // Adds one control period of frames (at most a period of sampleRate) of every voice into
    // left and right (never clears), with the settings last given; steps the tick modulators
    // once. A voice whose state stops being finite is dropped at the end of the period; what it
    // added is the caller's to discard.
    void render(float* left, float* right, int32_t frames, float sampleRate);
    // Ends every voice whose state is not finite (a check of all of them, as after a fault).
    void dropNonFiniteVoices();

    int voiceCount() const { return voiceCount_; }
    const Voice& voice(int position) const { return *voices_[position]; }
    float pitchBend() const { return pitchBend_; }

    // The key zone: a program change puts the value back to 1 (any thread).
    void resetZoneValue() { keyZone_.zoneValue.store(1.0f, std::memory_order_relaxed); }
    float zoneValue() const { return keyZone_.zoneValue.load(std::memory_order_relaxed); }
    int32_t splitKey() const { return keyZone_.splitKey; }
    // The value the last period used, after its glide.
    float zoneValueSmoothed() const { return zoneSmoothed_; }
    // The offset that keeps decaying states off denormal numbers; the output chain flips the same
    // one, once per output sample.
    DenormalOffset& denormal() { return denormal_; }

    const EnvelopeTable& filterEnvelope() const { return filterEnvelope_; }
    const EnvelopeTable& procEnvelope() const { return procEnvelope_; }
    const EnvelopeTable& ampEnvelope() const { return ampEnvelope_; }

    // The lanes the voices are rendered in: the processor's vector paths, each period the
    // narrowest that holds its voices (lanePath() names the widest), unless a test or benchmark
    // picks one path (not while audio runs).
    LanePath lanePath() const { return renderer_->path(); }
    void useLanePath(LanePath path) { renderer_ = makeVoiceRenderer(path); }

private:
    Voice* takeVoice();
    void removeVoiceAt(int position);
    void requestRelease(Voice& voice, int32_t delay);
    // What the tick modulators give one period.
    struct PeriodModulation {
        int32_t sampleRateInt;  // trunc(sample rate)
        float sampleRate;       // Hz
        float pitchLfo;         // semitones
        float zone;             // key-zone value after its glide
        float filterBase;       // the filter LFO's cutoff base
    };

    // Control values of one voice for the period (everything but the frames).
    void preparePeriod(Voice& voice, const PeriodModulation& period, VoiceRun& run);
    void computePitchRatios(Voice& voice, const PeriodModulation& period, float procPitch);
    void setupOscillators(Voice& voice);
    // Envelope clock and release timing after a period of frames.
    static void finishPeriod(Voice& voice, int32_t frames, int32_t sampleRateInt);

    ControlFrame controls_;
    EnvelopeTable filterEnvelope_;
    EnvelopeTable procEnvelope_;
    EnvelopeTable ampEnvelope_;
    KeyZone keyZone_;
    ZoneGlide zoneGlide_;
    float zoneSmoothed_ = 1.0f;
    FilterLfo filterLfo_;
    DenormalOffset denormal_;
    std::shared_ptr<const WaveBank> waveBank_;

    ZeroedArray<Voice> pool_{kMaxVoices};  // each voice set up by Voice::start before it sounds
    std::array<Voice*, kMaxVoices> free_{};
    int freeCount_ = 0;
    std::array<Voice*, kMaxVoices> voices_{};  // sounding voices, oldest first
    int voiceCount_ = 0;
    std::array<Voice*, kMaxHeld> held_{};  // notes held by the sustain pedal; null once removed
    int heldCount_ = 0;
    float pitchBend_ = 0.0f;
    bool sustain_ = false;
    NoiseRandom noise_;  // restarts from its seed with every new voice
    ZeroedArray<VoiceRun> runs_{kMaxVoices};
    std::unique_ptr<VoiceRenderer> renderer_;
};

}  // namespace vnx
