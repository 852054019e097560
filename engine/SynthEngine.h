// The synthesis engine: turns notes into voices and renders them, one control tick (10 ms) at a
// time, into the plug-in's output buffers. It reads the instrument's settings only from the
// control frame it is given, and owns what changes from tick to tick: the pitch and filter LFOs,
// the key zone and its glide, and the denormal offset of the voices.
//
// A tick may be rendered in pieces (renderTick), with performance operations between them: each
// takes effect at the frame the rendering has reached (between ticks: the coming tick's first
// frame). A voice started mid-tick sounds from that frame with the tick's settings; a release
// starts at the end of the tick the note-off falls in.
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

    // Performance operations (audio thread), at the current frame.
    void noteOn(int note, int velocity);
    void noteOff(int note);
    void holdNote(int note);
    void setSustain(bool on);
    bool sustain() const { return sustain_; }
    void releaseHeldNotes();
    void allNotesOff();
    // All sound off: every voice, held or released, fades out over kSoundOffSeconds and ends.
    void allSoundOff();
    // Reset all controllers: mod wheel 0, pitch bend centred (0), sustain pedal up.
    void resetControllers();
    void setPitchBend(float value);
    void setController(int controller, float value);

    static constexpr float kSoundOffSeconds = 0.005f;

    // One control tick of `frames` frames (at most a tick of sampleRate): beginTick steps the
    // tick modulators and sets every voice up for the tick with the settings last given;
    // renderTick adds the next frames of every voice into left and right (never clears), until
    // the tick's frames are done; endTick moves the voices' clocks on and ends the voices that
    // finished. A voice whose state stops being finite ends with the tick; what it added is the
    // caller's to discard.
    void beginTick(int32_t frames, float sampleRate);
    void renderTick(float* left, float* right, int32_t frames);
    void endTick();
    bool tickOpen() const { return tickOpen_; }
    // A whole tick at once.
    void render(float* left, float* right, int32_t frames, float sampleRate) {
        beginTick(frames, sampleRate);
        renderTick(left, right, frames);
        endTick();
    }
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
    void requestRelease(Voice& voice);
    static void startRelease(Voice& voice);
    // What the tick modulators give one tick.
    struct PeriodModulation {
        int32_t sampleRateInt;  // trunc(sample rate)
        float sampleRate;       // Hz
        float pitchLfo;         // semitones
        float zone;             // key-zone value after its glide
        float filterBase;       // the filter LFO's cutoff base
    };

    // A voice's plan for the rest of the tick from frame `start`, after the runs of the voices
    // before it: its control values, its share of the voices' denormal offsets and noise.
    void addRun(Voice& voice, int32_t start);
    // Control values of one voice for the tick (everything but the frames).
    void preparePeriod(Voice& voice, const PeriodModulation& period, VoiceRun& run);
    void computePitchRatios(Voice& voice, const PeriodModulation& period, float procPitch);
    void setupOscillators(Voice& voice);
    // Envelope clock and release timing after a tick of which the voice rendered frames.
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

    // The tick being rendered.
    bool tickOpen_ = false;
    int32_t tickLength_ = 0;
    int32_t tickPosition_ = 0;  // frames rendered of it
    int runCount_ = 0;
    PeriodModulation period_{};
    float tickOffset_ = 0.0f;  // the denormal offset at the tick's start
    int64_t tickFlips_ = 0;    // voice frames given their offsets so far in the tick
};

}  // namespace vnx
